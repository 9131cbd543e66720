/*
 * Checks how a handoff record is built from query parameters, copied, and written out as a skills
 * flag, a return link, ordered JSON and clipboard text. Most tests feed a key/value map to
 * fromQuery and compare the resulting fields or the output of one serialiser. They share one fake
 * clock, which is put back to a fixed instant before every test and data row, so expected times
 * can be written as literals. Table-driven tests take their rows from the slot of the same name
 * ending in _data. The last test waits for the return reporter's coroutine and checks its result.
 */
#include "native/hermes/hermes_handoff.h"
#include "native/hermes/hermes_return_reporter.h"
#include "support/fake_clock.h"

#include <QCoro/QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

using tarvo::HermesHandoffV1;
using tarvo::HermesReturnReporter;
using Query = QMap<QString, QString>;
using OptText = std::optional<QString>;

// Lets optional strings be stored in the QVariant-based data tables. OptText is the same type, so
// this one declaration serves both spellings; it has to stand at global scope and ahead of the
// first addColumn<OptText>.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Keeps the sequence and any duplicates as they are, so a comparison with a full list checks order
// as well as presence.
QStringList memberNames(const HermesHandoffV1::JsonMembers& members) {
    QStringList names;
    for (const auto& m : members)
        names << m.first;
    return names;
}

// Linear search that returns the first match. A missing name gives Undefined, which toString()
// turns into an empty string, so tests for absence look at memberNames instead.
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
    // Must stay the UTC, millisecond-precision ISO form of start_; changing one means changing the
    // other.
    const QString stamp_ = QStringLiteral("2026-12-14T17:05:12.123Z");
    // Declared after start_ because members are initialised in declaration order and the clock
    // copies its first time from there.
    tarvo::test::FakeClock clock_{start_};

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row. Without it, the 60 seconds
    // added in copyWithReplacesOnlyGivenFields would leak into later tests that expect stamp_.
    void init() { clock_.set(start_); }

    // One key is supplied, so every other value seen here is a default. The return link is filled
    // in by withDefaultReturn, which has to run after the channel is known because the channel
    // goes into the link.
    void defaultsFromChannelOnly() {
        const HermesHandoffV1 h =
            HermesHandoffV1::fromQuery({{QStringLiteral("channel"), QStringLiteral("general")}},
                                       clock_)
                .withDefaultReturn(clock_);
        QCOMPARE(h.source, QStringLiteral("tarvo"));
        QCOMPARE(h.target, QStringLiteral("hermes-desktop"));
        QCOMPARE(h.surface, QStringLiteral("desktop"));
        QCOMPARE(h.agentId, QStringLiteral("hermes"));
        QCOMPARE(h.skills, QStringList{QStringLiteral("tarvo-workspace")});
        QCOMPARE(h.mode, QStringLiteral("build"));
        QCOMPARE(h.channel, OptText(QStringLiteral("general")));
        QCOMPARE(h.returnUrl,
                 OptText(QStringLiteral("tarvo://hermes/return?status=done&channel=general")));
        QCOMPARE(h.createdAt, OptText(stamp_));
        // OptText() is an absent value, which is different from a present but empty string; fields
        // without a default stay absent.
        QCOMPARE(h.tenant, OptText());
        QCOMPARE(h.projectPath, OptText());
    }

    // Text is neither trimmed, lower-cased nor checked against a list: the spaces around "web",
    // the capitals in "CLI" and the mode "weird" all come through unchanged.
    void queryValuesTakenAsGiven() {
        const HermesHandoffV1 h = HermesHandoffV1::fromQuery(
            {{QStringLiteral("source"), QStringLiteral(" web ")},
             {QStringLiteral("target"), QStringLiteral("hermes-cli")},
             {QStringLiteral("surface"), QStringLiteral("CLI")},
             {QStringLiteral("tenant"), QStringLiteral("")},
             {QStringLiteral("workspaceUrl"), QStringLiteral("https://acme.tarvo.work")},
             {QStringLiteral("repo"), QStringLiteral("acme/api")},
             {QStringLiteral("agentId"), QStringLiteral("h2")},
             {QStringLiteral("sessionId"), QStringLiteral("s-1")},
             {QStringLiteral("mode"), QStringLiteral("weird")},
             {QStringLiteral("prompt"), QStringLiteral(" p ")},
             {QStringLiteral("successCriteria"), QStringLiteral("green")},
             {QStringLiteral("fleetMessageId"), QStringLiteral("m-9")},
             {QStringLiteral("createdAt"), QStringLiteral("1999")},
             {QStringLiteral("unknown"), QStringLiteral("x")}},
            clock_);
        QCOMPARE(h.source, QStringLiteral(" web "));
        QCOMPARE(h.target, QStringLiteral("hermes-cli"));
        QCOMPARE(h.surface, QStringLiteral("CLI"));
        // A key with an empty value yields a present, empty string, not an absent one.
        QCOMPARE(h.tenant, OptText(QStringLiteral("")));
        QCOMPARE(h.workspaceUrl, OptText(QStringLiteral("https://acme.tarvo.work")));
        QCOMPARE(h.repo, OptText(QStringLiteral("acme/api")));
        QCOMPARE(h.agentId, QStringLiteral("h2"));
        QCOMPARE(h.sessionId, OptText(QStringLiteral("s-1")));
        QCOMPARE(h.mode, QStringLiteral("weird"));
        QCOMPARE(h.prompt, OptText(QStringLiteral(" p ")));
        QCOMPARE(h.successCriteria, OptText(QStringLiteral("green")));
        QCOMPARE(h.fleetMessageId, OptText(QStringLiteral("m-9")));
        QCOMPARE(h.createdAt, OptText(stamp_)); // the query cannot set the time
    }

    // Two query keys feed one field. The rows fix their precedence: projectPath beats cwd, and cwd
    // is the fallback.
    void projectPath_data() {
        QTest::addColumn<Query>("query");
        QTest::addColumn<OptText>("projectPath");
        QTest::newRow("cwd only") << Query{{QStringLiteral("cwd"), QStringLiteral("/x")}}
                                  << OptText(QStringLiteral("/x"));
        QTest::newRow("projectPath wins")
            << Query{{QStringLiteral("cwd"), QStringLiteral("/x")},
                     {QStringLiteral("projectPath"), QStringLiteral("/y")}}
            << OptText(QStringLiteral("/y"));
        // Precedence depends on the key being present, not on its text, so an empty projectPath
        // hides "/x". This differs from skills and returnUrl, where an empty value counts as
        // missing.
        QTest::newRow("empty projectPath still wins")
            << Query{{QStringLiteral("cwd"), QStringLiteral("/x")},
                     {QStringLiteral("projectPath"), QStringLiteral("")}}
            << OptText(QStringLiteral(""));
        QTest::newRow("neither") << Query{} << OptText();
    }
    void projectPath() {
        // The Query alias is needed here: the comma inside QMap<QString, QString> would otherwise
        // split the macro's arguments.
        QFETCH(Query, query);
        const HermesHandoffV1 h = HermesHandoffV1::fromQuery(query, clock_);
        QTEST(h.projectPath, "projectPath");
        // The single field is written under both names. With cwd "/x" and projectPath "/y" in the
        // query, both JSON members read "/y"; with neither, both are left out.
        const auto json = h.toJson(clock_);
        QFETCH(OptText, projectPath);
        if (projectPath) {
            QCOMPARE(member(json, QStringLiteral("projectPath")).toString(), *projectPath);
            QCOMPARE(member(json, QStringLiteral("cwd")).toString(), *projectPath);
        } else {
            QVERIFY(!memberNames(json).contains(QStringLiteral("projectPath")));
            QVERIFY(!memberNames(json).contains(QStringLiteral("cwd")));
        }
    }

    // Each row gives the query, the parsed list and the comma-joined flag made from that list.
    void skills_data() {
        QTest::addColumn<Query>("query");
        QTest::addColumn<QStringList>("skills");
        QTest::addColumn<QString>("flag");
        QTest::newRow("missing") << Query{} << QStringList{QStringLiteral("tarvo-workspace")}
                                 << "tarvo-workspace";
        QTest::newRow("empty value")
            << Query{{QStringLiteral("skills"), QStringLiteral("")}}
            << QStringList{QStringLiteral("tarvo-workspace")} << "tarvo-workspace";
        QTest::newRow("trimmed, empties dropped")
            << Query{{QStringLiteral("skills"), QStringLiteral("a , ,b")}}
            << QStringList{QStringLiteral("a"), QStringLiteral("b")} << "a,b";
        QTest::newRow("three of them")
            << Query{{QStringLiteral("skills"), QStringLiteral("a, b,,c")}}
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}
            << "a,b,c";
        // The value is not empty, so the default skill is not used, yet splitting "," gives two
        // empty entries that are both dropped. The result is an empty list and an empty flag, the
        // one row where JSON leaves out skills.
        QTest::newRow("single comma")
            << Query{{QStringLiteral("skills"), QStringLiteral(",")}} << QStringList{} << "";
    }
    void skills() {
        QFETCH(Query, query);
        const HermesHandoffV1 h = HermesHandoffV1::fromQuery(query, clock_);
        QTEST(h.skills, "skills");
        QTEST(h.skillsFlag(), "flag");
        // The member must be present exactly when the list has entries; an empty array is not
        // written.
        QCOMPARE(memberNames(h.toJson(clock_)).contains(QStringLiteral("skills")),
                 !h.skills.isEmpty());
    }

    // Assigning the list directly bypasses the filtering in fromQuery, so skillsFlag has to drop
    // empties itself. A plain join would give ",a,,b".
    void skillsFlagSkipsEmptyEntries() {
        HermesHandoffV1 h;
        h.skills = {QStringLiteral(""), QStringLiteral("a"), QStringLiteral(""),
                    QStringLiteral("b")};
        QCOMPARE(h.skillsFlag(), QStringLiteral("a,b"));
    }

    void returnDeepLink_data() {
        QTest::addColumn<OptText>("channel");
        QTest::addColumn<QString>("link");
        QTest::newRow("no channel") << OptText() << "tarvo://hermes/return?status=done";
        QTest::newRow("general") << OptText(QStringLiteral("general"))
                                 << "tarvo://hermes/return?status=done&channel=general";
        // Form-style encoding: a space turns into "+", which is why a literal plus in the next row
        // has to become %2B.
        QTest::newRow("space becomes plus")
            << OptText(QStringLiteral("build team"))
            << "tarvo://hermes/return?status=done&channel=build+team";
        // Escaping works on UTF-8 bytes, so ü becomes the two escapes %C3%BC, while "~", "-", "."
        // and "_" pass through. Leaving "&" or "=" bare would change how the link splits into
        // parameters.
        QTest::newRow("reserved and non-ASCII bytes")
            << OptText(QStringLiteral("a&b=c/ü~-._+"))
            << "tarvo://hermes/return?status=done&channel=a%26b%3Dc%2F%C3%BC~-._%2B";
        // An empty channel still adds the key, but without "="; an absent channel adds nothing at
        // all.
        QTest::newRow("empty channel is a bare key")
            << OptText(QStringLiteral("")) << "tarvo://hermes/return?status=done&channel";
    }
    void returnDeepLink() {
        QFETCH(OptText, channel);
        QTEST(HermesHandoffV1::returnDeepLink(channel), "link");
    }

    void withDefaultReturn_data() {
        QTest::addColumn<Query>("query");
        QTest::addColumn<QString>("returnUrl");
        // An empty returnUrl is treated like a missing one and gets the generated link.
        QTest::newRow("empty is replaced")
            << Query{{QStringLiteral("returnUrl"), QStringLiteral("")},
                     {QStringLiteral("channel"), QStringLiteral("ops")}}
            << "tarvo://hermes/return?status=done&channel=ops";
        QTest::newRow("given is kept")
            << Query{{QStringLiteral("returnUrl"), QStringLiteral("tarvo://x")},
                     {QStringLiteral("channel"), QStringLiteral("ops")}}
            << "tarvo://x";
        QTest::newRow("no channel") << Query{} << "tarvo://hermes/return?status=done";
    }
    void withDefaultReturn() {
        QFETCH(Query, query);
        const HermesHandoffV1 h =
            HermesHandoffV1::fromQuery(query, clock_).withDefaultReturn(clock_);
        // The fallback text turns an absent URL into an ordinary mismatch with a readable value,
        // and gives QTEST a plain QString to compare with the column.
        QTEST(h.returnUrl.value_or(QStringLiteral("<none>")), "returnUrl");
    }

    void copyWithReplacesOnlyGivenFields() {
        HermesHandoffV1 made =
            HermesHandoffV1::fromQuery({{QStringLiteral("returnUrl"), QStringLiteral("tarvo://r")},
                                        {QStringLiteral("successCriteria"), QStringLiteral("s")},
                                        {QStringLiteral("prompt"), QStringLiteral("p")}},
                                       clock_);
        // Fields left unset in Changes mean "keep the original's value", so only surface should
        // differ in the copy.
        HermesHandoffV1::Changes c;
        c.surface = QStringLiteral("cli-query");
        // Moves the clock to 17:06:12.123 so that a kept createdAt can be told apart from a
        // freshly taken one.
        clock_.advanceSeconds(60);
        const HermesHandoffV1 copy = made.copyWith(c, clock_);
        QCOMPARE(copy.surface, QStringLiteral("cli-query"));
        QCOMPARE(copy.returnUrl, OptText(QStringLiteral("tarvo://r")));
        QCOMPARE(copy.successCriteria, OptText(QStringLiteral("s")));
        QCOMPARE(copy.prompt, OptText(QStringLiteral("p")));
        QCOMPARE(copy.createdAt, OptText(stamp_)); // kept, not the later time
        // copyWith returns a new record and leaves its source as it was.
        QCOMPARE(made.surface, QStringLiteral("desktop"));

        // A record made without a time takes the clock's when copied or serialised.
        HermesHandoffV1 bare;
        QCOMPARE(bare.copyWith({}, clock_).createdAt,
                 OptText(QStringLiteral("2026-12-14T17:06:12.123Z")));
        QCOMPARE(member(bare.toJson(clock_), QStringLiteral("createdAt")).toString(),
                 QStringLiteral("2026-12-14T17:06:12.123Z"));
        // Neither call stores the time it used, so a record without createdAt takes the clock's
        // current time again at each later call.
        QVERIFY(!bare.createdAt);
    }

    // Berlin is two hours ahead of UTC on 1 June, so local 12:00 becomes 10:00. The milliseconds
    // are written even when they are zero.
    void timestampIsUtc() {
        const tarvo::test::FakeClock local(
            QDateTime(QDate(2026, 6, 1), QTime(12, 0), QTimeZone(QByteArray("Europe/Berlin"))));
        QCOMPARE(HermesHandoffV1::timestamp(local), QStringLiteral("2026-06-01T10:00:00.000Z"));
    }

    // The query is a QMap, which sorts by key, so the order it is written in here has no effect;
    // the order checked below comes from toJson. Sixteen keys give twenty members: v, constraints
    // and createdAt are added, and cwd comes out twice, once as projectPath.
    void jsonOrderWithEveryField() {
        const HermesHandoffV1 h = HermesHandoffV1::fromQuery(
            {{QStringLiteral("fleetMessageId"), QStringLiteral("f")},
             {QStringLiteral("successCriteria"), QStringLiteral("c")},
             {QStringLiteral("prompt"), QStringLiteral("p")},
             {QStringLiteral("mode"), QStringLiteral("m")},
             {QStringLiteral("skills"), QStringLiteral("s")},
             {QStringLiteral("sessionId"), QStringLiteral("si")},
             {QStringLiteral("agentId"), QStringLiteral("a")},
             {QStringLiteral("cwd"), QStringLiteral("/w")},
             {QStringLiteral("repo"), QStringLiteral("o/r")},
             {QStringLiteral("returnUrl"), QStringLiteral("tarvo://r")},
             {QStringLiteral("workspaceUrl"), QStringLiteral("https://w")},
             {QStringLiteral("channel"), QStringLiteral("ch")},
             {QStringLiteral("tenant"), QStringLiteral("t")},
             {QStringLiteral("surface"), QStringLiteral("cli")},
             {QStringLiteral("target"), QStringLiteral("tg")},
             {QStringLiteral("source"), QStringLiteral("sr")}},
            clock_);
        // Order matters, which is why toJson's result is read as a sequence of pairs; a
        // QJsonObject would sort its keys. A new member needs its place in this list.
        const QStringList expected{QStringLiteral("v"),
                                   QStringLiteral("source"),
                                   QStringLiteral("target"),
                                   QStringLiteral("surface"),
                                   QStringLiteral("tenant"),
                                   QStringLiteral("channel"),
                                   QStringLiteral("workspaceUrl"),
                                   QStringLiteral("returnUrl"),
                                   QStringLiteral("repo"),
                                   QStringLiteral("projectPath"),
                                   QStringLiteral("cwd"),
                                   QStringLiteral("agentId"),
                                   QStringLiteral("sessionId"),
                                   QStringLiteral("skills"),
                                   QStringLiteral("mode"),
                                   QStringLiteral("prompt"),
                                   QStringLiteral("successCriteria"),
                                   QStringLiteral("fleetMessageId"),
                                   QStringLiteral("constraints"),
                                   QStringLiteral("createdAt")};
        QCOMPARE(memberNames(h.toJson(clock_)), expected);
    }

    void jsonAlwaysHasRequiredMembers() {
        // The lone comma empties the skill list; with no skills key at all, the default would add
        // a skills member to the expected names.
        HermesHandoffV1 h =
            HermesHandoffV1::fromQuery({{QStringLiteral("skills"), QStringLiteral(",")}}, clock_);
        const auto json = h.toJson(clock_);
        QCOMPARE(memberNames(json),
                 QStringList({QStringLiteral("v"), QStringLiteral("source"),
                              QStringLiteral("target"), QStringLiteral("surface"),
                              QStringLiteral("agentId"), QStringLiteral("mode"),
                              QStringLiteral("constraints"), QStringLiteral("createdAt")}));
        QCOMPARE(member(json, QStringLiteral("v")), QJsonValue(1));
        const QJsonObject constraints = member(json, QStringLiteral("constraints")).toObject();
        // QJsonObject::keys() returns sorted names, so this comparison shows which constraints
        // exist, not the order they were written in.
        QCOMPARE(constraints.keys(),
                 QStringList({QStringLiteral("noDocker"), QStringLiteral("useCaddy")}));
        QVERIFY(constraints.value(QStringLiteral("noDocker")).toBool() &&
                constraints.value(QStringLiteral("useCaddy")).toBool());
    }

    void clipboardText() {
        HermesHandoffV1 h =
            HermesHandoffV1::fromQuery({{QStringLiteral("channel"), QStringLiteral("ops")},
                                        {QStringLiteral("skills"), QStringLiteral("a,b")}},
                                       clock_);
        // Covers the escaping cases in one string: quote, backslash, newline, tab and a control
        // character are escaped, while ö and "/" stay as they are. \x01 ends the literal because a
        // hex escape would swallow any hex digits after it.
        h.prompt = QStringLiteral("Say \"hi\"\\ to Jörg/ops\n\tnow\x01");
        // The exact layout is part of the check: a marker line, two-space indents, one array entry
        // per line and a final newline. QJsonDocument's own indented output uses four spaces and
        // sorted keys, so it would not match.
        const QString expected =
            QStringLiteral("TARVO_HERMES_HANDOFF:\n"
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
                           "}\n");
        QCOMPARE(h.toClipboardText(clock_), expected);

        // The compact text is the same JSON, and parses back to the same values.
        const QString compact = h.toJsonText(clock_);
        // The newline inside the prompt does not break this, since it is written as a backslash
        // and an "n".
        QVERIFY(!compact.contains(u'\n'));
        const QJsonDocument doc = QJsonDocument::fromJson(compact.toUtf8());
        QVERIFY(doc.isObject());
        QCOMPARE(doc.object().value(QStringLiteral("prompt")).toString(), *h.prompt);
        // mid(22) skips the marker line: 21 characters up to and including the colon, plus the
        // newline. Comparing parsed objects ignores spacing and member order.
        QCOMPARE(doc.object(), QJsonDocument::fromJson(expected.mid(22).toUtf8()).object());
    }

    void returnReporterPostsNothing_data() {
        QTest::addColumn<QString>("channel");
        QTest::newRow("channel") << "ops";
        QTest::newRow("empty") << "";
    }
    void returnReporterPostsNothing() {
        QFETCH(QString, channel);
        // waitFor runs an event loop until the coroutine finishes and hands back its result. Both
        // rows expect false, so a named channel gives the same answer as an empty one.
        QCOMPARE(QCoro::waitFor(HermesReturnReporter::postChannelNote(
                     channel, QStringLiteral("done"), QStringLiteral("ok"))),
                 false);
    }
};

// Creates a QCoreApplication without any GUI, which is enough for the event loop used by waitFor.
// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(HermesHandoffTest)
#include "test_hermes_handoff.moc"
