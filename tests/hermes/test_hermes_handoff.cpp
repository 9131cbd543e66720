#include "../support/fake_clock.h"
#include "native/hermes/hermes_handoff.h"
#include "native/hermes/hermes_return_reporter.h"

#include <QCoro/QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

using tarvo::HermesHandoffV1;
using tarvo::HermesReturnReporter;
using Query = QMap<QString, QString>;
using OptText = std::optional<QString>;

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

QStringList memberNames(const HermesHandoffV1::JsonMembers& members) {
    QStringList names;
    for (const auto& m : members)
        names << m.first;
    return names;
}

QJsonValue member(const HermesHandoffV1::JsonMembers& members, const QString& name) {
    for (const auto& m : members) {
        if (m.first == name)
            return m.second;
    }
    return QJsonValue(QJsonValue::Undefined);
}

} // namespace

class HermesHandoffTest : public QObject {
    Q_OBJECT

    const QDateTime start_{QDate(2026, 12, 14), QTime(17, 5, 12, 123), Qt::UTC};
    const QString stamp_ = "2026-12-14T17:05:12.123Z";
    tarvo::test::FakeClock clock_{start_};

private Q_SLOTS:
    void init() { clock_.set(start_); }

    void defaultsFromChannelOnly() {
        const HermesHandoffV1 h =
            HermesHandoffV1::fromQuery({{"channel", "general"}}, clock_).withDefaultReturn(clock_);
        QCOMPARE(h.source, "tarvo");
        QCOMPARE(h.target, "hermes-desktop");
        QCOMPARE(h.surface, "desktop");
        QCOMPARE(h.agentId, "hermes");
        QCOMPARE(h.skills, QStringList{"tarvo-workspace"});
        QCOMPARE(h.mode, "build");
        QCOMPARE(h.channel, OptText("general"));
        QCOMPARE(h.returnUrl, OptText("tarvo://hermes/return?status=done&channel=general"));
        QCOMPARE(h.createdAt, OptText(stamp_));
        QCOMPARE(h.tenant, OptText());
        QCOMPARE(h.projectPath, OptText());
    }

    void queryValuesTakenAsGiven() {
        const HermesHandoffV1 h =
            HermesHandoffV1::fromQuery({{"source", " web "},
                                        {"target", "hermes-cli"},
                                        {"surface", "CLI"},
                                        {"tenant", ""},
                                        {"workspaceUrl", "https://acme.tarvo.work"},
                                        {"repo", "acme/api"},
                                        {"agentId", "h2"},
                                        {"sessionId", "s-1"},
                                        {"mode", "weird"},
                                        {"prompt", " p "},
                                        {"successCriteria", "green"},
                                        {"fleetMessageId", "m-9"},
                                        {"createdAt", "1999"},
                                        {"unknown", "x"}},
                                       clock_);
        QCOMPARE(h.source, " web ");
        QCOMPARE(h.target, "hermes-cli");
        QCOMPARE(h.surface, "CLI");
        QCOMPARE(h.tenant, OptText(""));
        QCOMPARE(h.workspaceUrl, OptText("https://acme.tarvo.work"));
        QCOMPARE(h.repo, OptText("acme/api"));
        QCOMPARE(h.agentId, "h2");
        QCOMPARE(h.sessionId, OptText("s-1"));
        QCOMPARE(h.mode, "weird");
        QCOMPARE(h.prompt, OptText(" p "));
        QCOMPARE(h.successCriteria, OptText("green"));
        QCOMPARE(h.fleetMessageId, OptText("m-9"));
        QCOMPARE(h.createdAt, OptText(stamp_)); // the query cannot set the time
    }

    void projectPath_data() {
        QTest::addColumn<Query>("query");
        QTest::addColumn<OptText>("projectPath");
        QTest::newRow("cwd only") << Query{{"cwd", "/x"}} << OptText("/x");
        QTest::newRow("projectPath wins")
            << Query{{"cwd", "/x"}, {"projectPath", "/y"}} << OptText("/y");
        QTest::newRow("empty projectPath still wins")
            << Query{{"cwd", "/x"}, {"projectPath", ""}} << OptText("");
        QTest::newRow("neither") << Query{} << OptText();
    }
    void projectPath() {
        QFETCH(Query, query);
        const HermesHandoffV1 h = HermesHandoffV1::fromQuery(query, clock_);
        QTEST(h.projectPath, "projectPath");
        const auto json = h.toJson(clock_);
        QFETCH(OptText, projectPath);
        if (projectPath) {
            QCOMPARE(member(json, "projectPath").toString(), *projectPath);
            QCOMPARE(member(json, "cwd").toString(), *projectPath);
        } else {
            QVERIFY(!memberNames(json).contains("projectPath"));
            QVERIFY(!memberNames(json).contains("cwd"));
        }
    }

    void skills_data() {
        QTest::addColumn<Query>("query");
        QTest::addColumn<QStringList>("skills");
        QTest::addColumn<QString>("flag");
        QTest::newRow("missing") << Query{} << QStringList{"tarvo-workspace"} << "tarvo-workspace";
        QTest::newRow("empty value")
            << Query{{"skills", ""}} << QStringList{"tarvo-workspace"} << "tarvo-workspace";
        QTest::newRow("trimmed, empties dropped")
            << Query{{"skills", "a , ,b"}} << QStringList{"a", "b"} << "a,b";
        QTest::newRow("three of them")
            << Query{{"skills", "a, b,,c"}} << QStringList{"a", "b", "c"} << "a,b,c";
        QTest::newRow("single comma") << Query{{"skills", ","}} << QStringList{} << "";
    }
    void skills() {
        QFETCH(Query, query);
        const HermesHandoffV1 h = HermesHandoffV1::fromQuery(query, clock_);
        QTEST(h.skills, "skills");
        QTEST(h.skillsFlag(), "flag");
        QCOMPARE(memberNames(h.toJson(clock_)).contains("skills"), !h.skills.isEmpty());
    }

    void skillsFlagSkipsEmptyEntries() {
        HermesHandoffV1 h;
        h.skills = {"", "a", "", "b"};
        QCOMPARE(h.skillsFlag(), "a,b");
    }

    void returnDeepLink_data() {
        QTest::addColumn<OptText>("channel");
        QTest::addColumn<QString>("link");
        QTest::newRow("no channel") << OptText() << "tarvo://hermes/return?status=done";
        QTest::newRow("general") << OptText("general")
                                 << "tarvo://hermes/return?status=done&channel=general";
        QTest::newRow("space becomes plus")
            << OptText("build team") << "tarvo://hermes/return?status=done&channel=build+team";
        QTest::newRow("reserved and non-ASCII bytes")
            << OptText("a&b=c/ü~-._+")
            << "tarvo://hermes/return?status=done&channel=a%26b%3Dc%2F%C3%BC~-._%2B";
        QTest::newRow("empty channel is a bare key")
            << OptText("") << "tarvo://hermes/return?status=done&channel";
    }
    void returnDeepLink() {
        QFETCH(OptText, channel);
        QTEST(HermesHandoffV1::returnDeepLink(channel), "link");
    }

    void withDefaultReturn_data() {
        QTest::addColumn<Query>("query");
        QTest::addColumn<QString>("returnUrl");
        QTest::newRow("empty is replaced") << Query{{"returnUrl", ""}, {"channel", "ops"}}
                                           << "tarvo://hermes/return?status=done&channel=ops";
        QTest::newRow("given is kept")
            << Query{{"returnUrl", "tarvo://x"}, {"channel", "ops"}} << "tarvo://x";
        QTest::newRow("no channel") << Query{} << "tarvo://hermes/return?status=done";
    }
    void withDefaultReturn() {
        QFETCH(Query, query);
        const HermesHandoffV1 h =
            HermesHandoffV1::fromQuery(query, clock_).withDefaultReturn(clock_);
        QTEST(h.returnUrl.value_or("<none>"), "returnUrl");
    }

    void copyWithReplacesOnlyGivenFields() {
        HermesHandoffV1 made = HermesHandoffV1::fromQuery(
            {{"returnUrl", "tarvo://r"}, {"successCriteria", "s"}, {"prompt", "p"}}, clock_);
        HermesHandoffV1::Changes c;
        c.surface = "cli-query";
        clock_.advanceSeconds(60);
        const HermesHandoffV1 copy = made.copyWith(c, clock_);
        QCOMPARE(copy.surface, "cli-query");
        QCOMPARE(copy.returnUrl, OptText("tarvo://r"));
        QCOMPARE(copy.successCriteria, OptText("s"));
        QCOMPARE(copy.prompt, OptText("p"));
        QCOMPARE(copy.createdAt, OptText(stamp_)); // kept, not the later time
        QCOMPARE(made.surface, "desktop");

        // A record made without a time takes the clock's when copied or serialised.
        HermesHandoffV1 bare;
        QCOMPARE(bare.copyWith({}, clock_).createdAt, OptText("2026-12-14T17:06:12.123Z"));
        QCOMPARE(member(bare.toJson(clock_), "createdAt").toString(), "2026-12-14T17:06:12.123Z");
        QVERIFY(!bare.createdAt);
    }

    void timestampIsUtc() {
        const tarvo::test::FakeClock local(
            QDateTime(QDate(2026, 6, 1), QTime(12, 0), QTimeZone(QByteArray("Europe/Berlin"))));
        QCOMPARE(HermesHandoffV1::timestamp(local), "2026-06-01T10:00:00.000Z");
    }

    void jsonOrderWithEveryField() {
        const HermesHandoffV1 h = HermesHandoffV1::fromQuery({{"fleetMessageId", "f"},
                                                              {"successCriteria", "c"},
                                                              {"prompt", "p"},
                                                              {"mode", "m"},
                                                              {"skills", "s"},
                                                              {"sessionId", "si"},
                                                              {"agentId", "a"},
                                                              {"cwd", "/w"},
                                                              {"repo", "o/r"},
                                                              {"returnUrl", "tarvo://r"},
                                                              {"workspaceUrl", "https://w"},
                                                              {"channel", "ch"},
                                                              {"tenant", "t"},
                                                              {"surface", "cli"},
                                                              {"target", "tg"},
                                                              {"source", "sr"}},
                                                             clock_);
        const QStringList expected{
            "v",       "source",          "target",         "surface",     "tenant",
            "channel", "workspaceUrl",    "returnUrl",      "repo",        "projectPath",
            "cwd",     "agentId",         "sessionId",      "skills",      "mode",
            "prompt",  "successCriteria", "fleetMessageId", "constraints", "createdAt"};
        QCOMPARE(memberNames(h.toJson(clock_)), expected);
    }

    void jsonAlwaysHasRequiredMembers() {
        HermesHandoffV1 h = HermesHandoffV1::fromQuery({{"skills", ","}}, clock_);
        const auto json = h.toJson(clock_);
        QCOMPARE(memberNames(json), QStringList({"v", "source", "target", "surface", "agentId",
                                                 "mode", "constraints", "createdAt"}));
        QCOMPARE(member(json, "v"), QJsonValue(1));
        const QJsonObject constraints = member(json, "constraints").toObject();
        QCOMPARE(constraints.keys(), QStringList({"noDocker", "useCaddy"}));
        QVERIFY(constraints.value("noDocker").toBool() && constraints.value("useCaddy").toBool());
    }

    void clipboardText() {
        HermesHandoffV1 h =
            HermesHandoffV1::fromQuery({{"channel", "ops"}, {"skills", "a,b"}}, clock_);
        h.prompt = "Say \"hi\"\\ to Jörg/ops\n\tnow\x01";
        const QString expected =
            "TARVO_HERMES_HANDOFF:\n"
            "{\n"
            "  \"v\": 1,\n"
            "  \"source\": \"tarvo\",\n"
            "  \"target\": \"hermes-desktop\",\n"
            "  \"surface\": \"desktop\",\n"
            "  \"channel\": \"ops\",\n"
            "  \"agentId\": \"hermes\",\n"
            "  \"skills\": [\n"
            "    \"a\",\n"
            "    \"b\"\n"
            "  ],\n"
            "  \"mode\": \"build\",\n"
            "  \"prompt\": \"Say \\\"hi\\\"\\\\ to Jörg/ops\\n\\tnow\\u0001\",\n"
            "  \"constraints\": {\n"
            "    \"noDocker\": true,\n"
            "    \"useCaddy\": true\n"
            "  },\n"
            "  \"createdAt\": \"2026-12-14T17:05:12.123Z\"\n"
            "}\n";
        QCOMPARE(h.toClipboardText(clock_), expected);

        // The compact text is the same JSON, and parses back to the same values.
        const QString compact = h.toJsonText(clock_);
        QVERIFY(!compact.contains(u'\n'));
        const QJsonDocument doc = QJsonDocument::fromJson(compact.toUtf8());
        QVERIFY(doc.isObject());
        QCOMPARE(doc.object().value("prompt").toString(), *h.prompt);
        QCOMPARE(doc.object(), QJsonDocument::fromJson(expected.mid(22).toUtf8()).object());
    }

    void returnReporterPostsNothing_data() {
        QTest::addColumn<QString>("channel");
        QTest::newRow("channel") << "ops";
        QTest::newRow("empty") << "";
    }
    void returnReporterPostsNothing() {
        QFETCH(QString, channel);
        QCOMPARE(QCoro::waitFor(HermesReturnReporter::postChannelNote(channel, "done", "ok")),
                 false);
    }
};

QTEST_GUILESS_MAIN(HermesHandoffTest)
#include "test_hermes_handoff.moc"
