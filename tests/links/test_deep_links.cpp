/*
 * Table-driven checks of how DeepLinkService turns custom-scheme and web links into a
 * TarvoDeepLinkAction. The large routes table fixes the kind, path, channel and workspace host of
 * each link, and smaller tests cover the extra fields of authentication, return and handoff links.
 * The remaining tests call the helpers for query parsing, path encoding, host recognition and
 * channel lookup directly, which helps to narrow down a failure in the table. Links pass through
 * QUrl first, and a fake clock supplies the time so that a handoff's timestamp can be compared
 * exactly.
 */
#include "native/deep_link_service.h"
#include "support/fake_clock.h"

#include <QTest>

using tarvo::DeepLinkService;
using tarvo::TarvoDeepLinkAction;
using OptText = std::optional<QString>;

// Lets QTest table columns hold an optional string, so a row can tell an absent value from an
// empty one.
Q_DECLARE_METATYPE(std::optional<QString>)

class DeepLinkTest : public QObject {
    Q_OBJECT
    const tarvo::test::FakeClock clock_;

    static QUrl url(const QString& text) { return QUrl(text); }

private Q_SLOTS:
    void routes_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<OptText>("channel");
        QTest::addColumn<OptText>("workspaceHost");
        const QString nav = TarvoDeepLinkAction::navigate;
        const OptText none;
        // A channel or host of a row: text, or none.
        struct Opt {
            // Both converting constructors are implicit, so a row can pass plain text or an
            // OptText such as none. An argument left out becomes an empty optional, meaning the
            // field must be absent.
            OptText value;
            Opt() = default;
            Opt(const char* text)
                : value(QString::fromUtf8(text)) {}
            Opt(OptText text)
                : value(std::move(text)) {}
        };
        const auto row = [&](const char* name, const char* link, const QString& kind,
                             const char* path, Opt channel = {}, Opt host = {}) {
            QTest::newRow(name) << QString::fromUtf8(link) << kind << QString::fromUtf8(path)
                                << channel.value << host.value;
        };

        // Channel: host form keeps the query, lower-cases the slug.
        row("channel host form", "tarvo://channel/OPS?x=1", nav, "/~ops?x=1", "ops");
        // With an empty host the first path segment takes the host's role, so both spellings lead
        // to the same route.
        row("channel path form, empty host", "tarvo:///channel/ops", nav, "/~ops", "ops");
        // The fallback channel appears in the path only; the action's channel stays absent because
        // the link named none.
        row("channel without slug", "tarvo://channel", nav, "/~general");
        row("channel path form, any host", "tarvo://open/channel/Ops", nav, "/~ops", "ops");
        // The slug is one segment: it is decoded to "a?b/c" for the channel and encoded again for
        // the path, so its "?" and "/" do not start a query or a new segment.
        row("channel slug with reserved characters", "tarvo://channel/a%3Fb%2Fc", nav,
            "/~a%3Fb%2Fc", "a?b/c");
        // The query is copied in its encoded form. Decoding %26 here would turn one parameter into
        // two.
        row("channel with encoded query kept as given", "tarvo://channel/ops?q=a+b%26c", nav,
            "/~ops?q=a+b%26c", "ops");
        row("scheme and host letter case", "TARVO://CHANNEL/ops", nav, "/~ops", "ops");

        // Timeline drops the query.
        row("timeline", "tarvo://timeline?x=1", nav, "/timeline");
        // Segments after the route name are dropped, as the query is.
        row("timeline path form", "tarvo:///timeline/extra", nav, "/timeline");

        // Talk.
        row("talk without peer", "tarvo://talk", nav, "/talk/hermes");
        // The peer is lower-cased, like a channel slug.
        row("talk path form", "tarvo:///talk/Alice", nav, "/talk/alice");
        row("talk keeps query", "tarvo://talk/bob?m=1", nav, "/talk/bob?m=1");

        // Me drops deeper segments, keeps the query.
        row("me host form", "tarvo://me/deeper/still?tab=2", nav, "/me?tab=2");
        row("me path", "tarvo:///me", nav, "/me");
        row("me sub path", "tarvo:///me/x", nav, "/me");
        // Route names match whole segments, so "/meeting" is not taken for "/me" with something
        // after it.
        row("mention-like path is not me", "tarvo:///meeting", nav, "/meeting");

        // Join keeps letter case and drops the query; session keeps the query.
        row("join", "tarvo://join/AbC?x=1", nav, "/join/AbC");
        // Without an id there is nothing to join, so the link leads to "/me"; a session link
        // without an id does the same.
        row("join without id", "tarvo://join", nav, "/me");
        row("join path form", "tarvo:///join/Inv-1", nav, "/join/Inv-1");
        row("session", "tarvo://session/S1?x=1", nav, "/session/S1?x=1");
        row("session without id", "tarvo:///session", nav, "/me");

        row("login", "tarvo://login?next=/x", nav, "/login");
        row("login path", "tarvo:///login", nav, "/login");
        // Only some auth steps complete a sign-in. This one is an ordinary navigation to the root,
        // and its step does not show up in the path.
        row("auth other step", "tarvo://auth/other", nav, "/");

        // Hermes and agents.
        row("hermes bare", "tarvo://hermes", TarvoDeepLinkAction::hermesStatus, "/native-hub");
        // An unknown verb asks for the status rather than failing.
        row("hermes unknown verb", "tarvo://hermes/whatever", TarvoDeepLinkAction::hermesStatus,
            "/native-hub");
        // The localhost form is read by its path, and route and verb ignore letter case. The
        // channel field keeps "Ops" as written, while the path uses the lower-case slug.
        row("hermes path form", "tarvo://localhost/HERMES/Return?channel=Ops",
            TarvoDeepLinkAction::hermesReturn, "/~ops", "Ops");
        row("hermes path form without verb", "tarvo:///hermes", TarvoDeepLinkAction::hermesStatus,
            "/native-hub");
        // With the host "open" the path is taken literally, so it gives a plain navigation and no
        // return action.
        row("hermes under another host is not hermes", "tarvo://open/hermes/return", nav,
            "/hermes/return");
        row("hermes return", "tarvo://hermes/return?channel=Ops", TarvoDeepLinkAction::hermesReturn,
            "/~ops", "Ops");
        row("hermes return without channel", "tarvo://hermes/return",
            TarvoDeepLinkAction::hermesReturn, "/~general");
        // The query value is form-decoded, so "+" becomes a space: the channel is "Build Team" and
        // the path holds "build%20team".
        row("hermes open", "tarvo://hermes/open?channel=Build+Team",
            TarvoDeepLinkAction::hermesOpen, "/~build%20team", "Build Team");
        row("hermes open without channel", "tarvo://hermes/OPEN", TarvoDeepLinkAction::hermesOpen,
            "/~general");
        row("agent hermes", "tarvo://agent/hermes", TarvoDeepLinkAction::hermesOpen, "/tarvo");
        row("agent path form, upper case", "tarvo:///agent/HERMES", TarvoDeepLinkAction::hermesOpen,
            "/tarvo");
        // In host form the unhandled agent name is dropped and the root opens; in path form,
        // below, the path is kept as it is.
        row("other agent falls through", "tarvo://agent/other", nav, "/");
        row("other agent in a path falls through", "tarvo:///agent/other", nav, "/agent/other");

        // Anything else.
        row("open channel thread", "tarvo://open/~ops/thread", nav, "/~ops/thread", "ops");
        // "^" marks a channel just as "~" does, but is percent-encoded in the path.
        row("open escalation sigil", "tarvo://open/^ops", nav, "/%5Eops", "ops");
        row("open root", "tarvo://open/", nav, "/");
        row("localhost path with query", "tarvo://localhost/inbox?x=1", nav, "/inbox?x=1");
        // The path of an unknown custom-scheme host is ignored, so no channel is found in it
        // either.
        row("unknown host", "tarvo://unknown/~ops", nav, "/");
        row("bare scheme", "tarvo:", nav, "/");

        // Web links.
        row("web channel", "https://acme.tarvo.work/~Ops?x=1", nav, "/~Ops?x=1", "ops",
            "acme.tarvo.work");
        // The leading "/tarvo" is removed before "/talk" and "/me" but kept in front of a channel
        // path, where the channel is still found behind it.
        row("web mount prefix dropped for talk", "https://tarvo.work/tarvo/talk/alice?m=1", nav,
            "/talk/alice?m=1", none, "tarvo.work");
        // The workspace host is reported without its port.
        row("web mount prefix dropped for me", "https://app.tarvo.work:8443/tarvo/me", nav, "/me",
            none, "app.tarvo.work");
        row("web mount prefix kept for channels", "https://tarvo.halvern.io/tarvo/c/~ops/1", nav,
            "/tarvo/c/~ops/1", "ops", "tarvo.halvern.io");
        // A foreign host does not stop the navigation; it only leaves the workspace host absent.
        row("web foreign host still opens", "https://example.com/~ops", nav, "/~ops", "ops");
        row("web empty path", "https://tarvo.work", nav, "/", none, "tarvo.work");
        row("web mount prefix alone", "https://tarvo.work/tarvo", nav, "/tarvo", none,
            "tarvo.work");
        // The encoded slashes stay encoded, so "a%2F..%2Fb" remains a single segment and its ".."
        // is not resolved as a parent directory.
        row("web mount prefix with encoded slash", "https://tarvo.work/tarvo/talk/a%2F..%2Fb", nav,
            "/talk/a%2F..%2Fb", none, "tarvo.work");
        // QUrl reads this as a relative path, so the result has encoded spaces and no leading
        // slash.
        row("not a link", "just some text", nav, "just%20some%20text");
        row("empty", "", nav, "/");
    }
    void routes() {
        QFETCH(QString, link);
        const TarvoDeepLinkAction a = DeepLinkService::parse(url(link), clock_);
        QTEST(a.kind, "kind");
        QTEST(a.path, "path");
        QTEST(a.channel, "channel");
        QTEST(a.workspaceHost, "workspaceHost");
        // routeFor() has to agree with the path from parse() for every row, so a routing rule
        // cannot change in one and not the other.
        QCOMPARE(DeepLinkService::routeFor(url(link)), a.path);
        // A handoff is present exactly when the kind is hermesOpen, which includes the agent
        // links.
        QCOMPARE(a.handoff.has_value(), a.kind == TarvoDeepLinkAction::hermesOpen);
    }

    void authCompletion_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("path");
        QTest::addColumn<OptText>("code");
        QTest::addColumn<OptText>("email");
        QTest::addColumn<OptText>("userId");
        QTest::addColumn<OptText>("name");
        QTest::addColumn<OptText>("workspaceHost");
        const OptText none;
        // A code of only whitespace counts as absent, and an empty path falls back to "/~general".
        QTest::newRow("blank code, empty path")
            << "tarvo://auth/complete?code=%20&path="
            << "/~general" << none << none << none << none << none;
        QTest::newRow("no step means complete")
            << "tarvo://auth"
            << "/~general" << none << none << none << none << none;
        // The code decodes to " c0de " and is then trimmed. Where both spellings of a name are
        // given, userId and workspaceHost win over user_id and workspace_host.
        QTest::newRow("every field, form-decoded")
            << "tarvo://auth/callback?code=+c0de+&path=%2F~ops%3Fx%3D1&email=ana%40halvern.io"
               "&userId=u1&user_id=u2&name=Ana+Str%C3%B6m&workspaceHost=acme.tarvo.work"
               "&workspace_host=x&tenant=acme"
            << "/~ops?x=1" << OptText(QStringLiteral("c0de"))
            << OptText(QStringLiteral("ana@halvern.io")) << OptText(QStringLiteral("u1"))
            << OptText(QStringLiteral("Ana Ström")) << OptText(QStringLiteral("acme.tarvo.work"));
        // An email parameter that is present but empty gives an empty string, unlike a blank code,
        // which gives none. The step ignores letter case, while the workspace host keeps its own.
        QTest::newRow("snake-case fallbacks, path form")
            << "tarvo:///auth/Complete?user_id=u2&workspace_host=Acme.tarvo.work&email="
            << "/~general" << none << OptText(QStringLiteral("")) << OptText(QStringLiteral("u2"))
            << none << OptText(QStringLiteral("Acme.tarvo.work"));
    }
    void authCompletion() {
        QFETCH(QString, link);
        const TarvoDeepLinkAction a = DeepLinkService::parse(url(link), clock_);
        QCOMPARE(a.kind, TarvoDeepLinkAction::authComplete);
        QTEST(a.path, "path");
        QTEST(a.code, "code");
        QTEST(a.email, "email");
        QTEST(a.userId, "userId");
        QTEST(a.name, "name");
        QTEST(a.workspaceHost, "workspaceHost");
    }

    void hermesReturn_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("status");
        QTest::addColumn<OptText>("summary");
        QTest::newRow("defaults") << "tarvo://hermes/return?channel=Ops"
                                  << "done" << OptText();
        QTest::newRow("status and summary")
            << "tarvo://hermes/return?status=failed&summary=Tests+red%2C+see+%231"
            << "failed" << OptText(QStringLiteral("Tests red, see #1"));
    }
    void hermesReturn() {
        QFETCH(QString, link);
        const TarvoDeepLinkAction a = DeepLinkService::parse(url(link), clock_);
        QCOMPARE(a.kind, TarvoDeepLinkAction::hermesReturn);
        QTEST(a.status.value_or(QStringLiteral("<none>")), "status");
        QTEST(a.summary, "summary");
        QVERIFY(!a.handoff);
    }

    void hermesHandoffs() {
        // A fixed UTC time with milliseconds lets createdAt be compared in full: 17:05:12.123 must
        // come out as "17:05:12.123Z".
        const tarvo::test::FakeClock clock(
            QDateTime(QDate(2026, 12, 14), QTime(17, 5, 12, 123), Qt::UTC));
        const auto open = DeepLinkService::parse(
            url(QStringLiteral("tarvo://hermes/open?channel=Ops&skills=a,b&prompt=Fix+it")), clock);
        // Reading through an empty optional is undefined, so the test has to stop here if there is
        // no handoff.
        QVERIFY(open.handoff);
        QCOMPARE(open.handoff->channel, OptText(QStringLiteral("Ops")));
        // The skills parameter is one string split at commas: "a,b" gives two entries.
        QCOMPARE(open.handoff->skills, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(open.handoff->prompt, OptText(QStringLiteral("Fix it")));
        // The return link carries the channel as given, so "Ops" survives the round trip although
        // routes use the lower-case slug.
        QCOMPARE(open.handoff->returnUrl,
                 OptText(QStringLiteral("tarvo://hermes/return?status=done&channel=Ops")));
        QCOMPARE(open.handoff->createdAt, OptText(QStringLiteral("2026-12-14T17:05:12.123Z")));

        // The agent link ignores its query: "channel=x" reaches neither the action, the handoff
        // nor the return link. The values checked below are therefore the defaults.
        const auto agent =
            DeepLinkService::parse(url(QStringLiteral("tarvo://agent/hermes?channel=x")), clock);
        QVERIFY(agent.handoff);
        const tarvo::HermesHandoffV1& h = *agent.handoff;
        QCOMPARE(agent.channel, OptText());
        QCOMPARE(h.source, QStringLiteral("tarvo"));
        QCOMPARE(h.target, QStringLiteral("hermes-desktop"));
        QCOMPARE(h.surface, QStringLiteral("desktop"));
        QCOMPARE(h.agentId, QStringLiteral("hermes"));
        QCOMPARE(h.skills, QStringList{QStringLiteral("tarvo-workspace")});
        QCOMPARE(h.mode, QStringLiteral("orchestrate"));
        QCOMPARE(h.prompt,
                 OptText(QStringLiteral("Open fleet Hermes context from TARVO deep link")));
        QCOMPARE(h.channel, OptText());
        QCOMPARE(h.returnUrl, OptText(QStringLiteral("tarvo://hermes/return?status=done")));
        QCOMPARE(h.createdAt, OptText(QStringLiteral("2026-12-14T17:05:12.123Z")));
    }

    void queryParameters_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<DeepLinkService::QueryParameters>("expected");
        QTest::newRow("none") << "tarvo://x" << DeepLinkService::QueryParameters{};
        // Splitting comes before decoding, so %26 and %3D end up as "&" and "=" inside the value
        // of b. A name without "=" gets an empty value, an empty name is kept, the empty piece
        // between "&&" is skipped, and only the first "=" separates, giving d the value "x=y".
        QTest::newRow("form decoding")
            << "tarvo://x?a=1+2&b=%C3%A9%26%3D&c&=v&&d=x=y"
            << DeepLinkService::QueryParameters{{QStringLiteral("a"), QStringLiteral("1 2")},
                                                {QStringLiteral("b"), QStringLiteral("é&=")},
                                                {QStringLiteral("c"), QStringLiteral("")},
                                                {QStringLiteral(""), QStringLiteral("v")},
                                                {QStringLiteral("d"), QStringLiteral("x=y")}};
        QTest::newRow("last repeat wins")
            << "tarvo://x?a=1&a=2"
            << DeepLinkService::QueryParameters{{QStringLiteral("a"), QStringLiteral("2")}};
    }
    void queryParameters() {
        QFETCH(QString, link);
        QTEST(DeepLinkService::queryParameters(url(link)), "expected");
    }

    void pathAndQuery_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("pathAndQuery");
        QTest::newRow("no path, no query") << "https://h"
                                           << ""
                                           << "/";
        // A query that is present but empty keeps its "?", unlike a link with no query at all.
        QTest::newRow("empty query") << "https://h/a?"
                                     << "?"
                                     << "/a?";
        // %3F in the path stays encoded; decoded, it would start the query too early.
        QTest::newRow("query kept encoded") << "https://h/a%3Fb?x=%23y"
                                            << "?x=%23y"
                                            << "/a%3Fb?x=%23y";
    }
    void pathAndQuery() {
        QFETCH(QString, link);
        QTEST(DeepLinkService::querySuffix(url(link)), "suffix");
        QTEST(DeepLinkService::pathAndQuery(url(link)), "pathAndQuery");
    }

    void isTarvoHttpHost_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("expected");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("apex") << "tarvo.work" << true;
        // Letter case and the port play no part in the match.
        QTest::newRow("apex, upper case with port") << "TARVO.work:443" << true;
        QTest::newRow("www") << "www.tarvo.work" << true;
        QTest::newRow("any subdomain") << "acme.tarvo.work" << true;
        // A suffix counts only after a dot, so a longer name that merely ends in the same letters
        // is refused.
        QTest::newRow("lookalike suffix") << "eviltarvo.work" << false;
        QTest::newRow("org domain with label") << "tarvo.halvern.io" << true;
        // On this domain the first label has to be "tarvo"; other subdomains do not qualify.
        QTest::newRow("org domain without label") << "www.halvern.io" << false;
        QTest::newRow("org domain itself") << "tarvohalvern.io" << false;
        QTest::newRow("local dev") << "tarvo.halvern.localhost" << true;
        QTest::newRow("local dev without label") << "app.localhost" << false;
        QTest::newRow("foreign with label") << "tarvo.example.com" << false;
    }
    void isTarvoHttpHost() {
        QFETCH(QString, host);
        QTEST(DeepLinkService::isTarvoHttpHost(host), "expected");
    }

    void channelFromPath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<OptText>("expected");
        QTest::newRow("empty") << "" << OptText();
        QTest::newRow("only slashes") << "///" << OptText();
        QTest::newRow("tilde") << "/~Ops/thread" << OptText(QStringLiteral("ops"));
        // Leading empty segments are skipped, so a doubled slash does not hide the channel.
        QTest::newRow("caret") << "//^Ops" << OptText(QStringLiteral("ops"));
        // The segment is decoded before its sigil is checked.
        QTest::newRow("encoded caret") << "/%5Eops" << OptText(QStringLiteral("ops"));
        // A sigil with no name after it gives no channel, not an empty one.
        QTest::newRow("sigil alone") << "/~" << OptText();
        QTest::newRow("plain segment") << "/inbox" << OptText();
        QTest::newRow("mount prefix") << "/tarvo/~ops" << OptText(QStringLiteral("ops"));
        QTest::newRow("mount prefix and c") << "/tarvo/c/~ops" << OptText(QStringLiteral("ops"));
        QTest::newRow("mount prefix alone") << "/tarvo" << OptText();
        QTest::newRow("c alone under prefix") << "/tarvo/c" << OptText();
        // Behind the mount prefix the channel must come next or after "c"; a "~" further down
        // another route is not a channel.
        QTest::newRow("talk under prefix") << "/tarvo/talk/~x" << OptText();
        QTest::newRow("me") << "/me" << OptText();
    }
    void channelFromPath() {
        QFETCH(QString, path);
        QTEST(DeepLinkService::channelFromPath(path), "expected");
    }
};

// The tested code handles links and strings, so a core application without a display is enough.
QTEST_GUILESS_MAIN(DeepLinkTest)
#include "test_deep_links.moc"
