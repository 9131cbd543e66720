/*
 * Feeds links and notification payloads to a LinkRouter and checks the move each becomes, the
 * state it leaves and the order of delivery. Every test builds a fresh Router and reads the
 * outcome from its RecordingMoves, which holds the moves as text next to the onboarding state, the
 * status line and the pending handoff. The sign-in flow behind the router is real, but no test
 * here starts a sign-in.
 */
#include "home/link_router.h"
#include "home/sign_in_flow.h"
#include "native/signin/native_login_gate.h"
#include "platform/links/link_listener.h"
#include "platform/preferences/preference_store.h"
#include "recording_moves.h"
#include "support/fake_clock.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// A router over recorded moves, with a real sign-in flow behind it.
struct Router {
    // The order of the members matters: the later ones take references to those above, so the
    // router goes first on destruction and the directory holding the preference file goes last.
    QTemporaryDir dir;
    platform::PreferenceStore prefs{dir.filePath(QStringLiteral("tarvo.conf"))};
    FakeClock clock;
    NativeLoginGate gate{clock, &prefs};
    GoogleNativeAuth google;
    RecordingMoves home;
    // The null in first place is the browser launcher, which is needed only when a sign-in opens a
    // browser.
    SignInFlow signIn{home, {nullptr, &google, &gate, &clock, {}}};
    LinkRouter router{home, signIn, clock};
};

} // namespace

class LinkRouterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What each form of link or payload leads to, on a home with no space chosen.
    void routes_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("isPayload");
        QTest::addColumn<QString>("move");
        // A workspace move reads as path, host and code, with "-" for one that is absent. Here OPS
        // is lowered to /~ops, the query stays, and neither host nor code is known.
        QTest::newRow("channel") << "tarvo://channel/OPS?x=1" << false << "workspace /~ops?x=1 - -";
        QTest::newRow("timeline") << "tarvo://timeline" << false << "workspace /timeline - -";
        QTest::newRow("org web link")
            << "https://tarvo.halvern.io/~ops" << false << "workspace /~ops tarvo.halvern.io -";
        QTest::newRow("apex web link")
            << "https://tarvo.work/me" << false << "workspace /me tarvo.work -";
        // A host outside the product is dropped, but its path still opens: the move has "-" where
        // the rows above have their host.
        QTest::newRow("foreign web link")
            << "https://example.com/~ops" << false << "workspace /~ops - -";
        QTest::newRow("hermes status") << "tarvo://hermes/status" << false << "hub hermes";
        QTest::newRow("hermes open")
            << "tarvo://hermes/open?channel=Ops" << false << "workspace /~ops - -";
        QTest::newRow("hermes return")
            << "tarvo://hermes/return?channel=Ops&status=ok" << false << "workspace /~ops - -";
        // An empty expectation means no move at all: a sign-in endpoint must not be opened as a
        // workspace page.
        QTest::newRow("sign-in endpoint") << "tarvo://open/api/auth/handoff?code=x" << false << "";
        // Both short forms of a channel, "#ops" and "~^ops", end at the same path as the full link
        // does.
        QTest::newRow("payload #ops") << "#ops" << true << "workspace /~ops - -";
        QTest::newRow("payload ~^ops") << "~^ops" << true << "workspace /~ops - -";
        QTest::newRow("payload path") << "/timeline" << true << "workspace /timeline - -";
        QTest::newRow("payload link") << "tarvo://channel/ops" << true << "workspace /~ops - -";
        QTest::newRow("payload update") << "tarvo://update" << true << "installer";
        QTest::newRow("blank payload") << "   " << true << "";
    }
    void routes() {
        QFETCH(QString, input);
        QFETCH(bool, isPayload);
        QFETCH(QString, move);
        Router r;
        if (isPayload)
            r.router.onNotificationPayload(input);
        else
            r.router.onDeepLink(QUrl(input));
        // Joining makes the count part of the check: no moves gives an empty string, and an
        // unexpected second move adds "|" and fails the row.
        QCOMPARE(r.home.moves.join(u'|'), move);
    }

    // A link that names a space makes it the chosen one, with the link's path as the last.
    void aSpaceFromALinkIsChosenAndSaved() {
        Router r;
        r.router.onDeepLink(QUrl(QStringLiteral("https://acme.tarvo.work/talk/ada?x=1")));
        QVERIFY(r.home.state.selectedWorkspace);
        QCOMPARE(r.home.state.selectedWorkspace->host, QStringLiteral("acme.tarvo.work"));
        QCOMPARE(r.home.state.selectedWorkspace->slug,
                 std::optional<QString>(QStringLiteral("acme")));
        // The home path drops the query while the last path keeps it: /talk/ada against
        // /talk/ada?x=1.
        QCOMPARE(r.home.state.selectedWorkspace->homePath, QStringLiteral("/talk/ada"));
        QCOMPARE(r.home.state.lastWorkspacePath, QStringLiteral("/talk/ada?x=1"));
        // When it cannot be saved, nothing opens.
        Router failing;
        // The save has to come before the move, otherwise a failed one would leave a workspace
        // open that is not stored.
        failing.home.saveFails = true;
        failing.router.onDeepLink(QUrl(QStringLiteral("https://acme.tarvo.work/~ops")));
        QVERIFY(failing.home.moves.isEmpty());
    }

    void hermesLinksKeepTheirHandoffAndSayWhatReturned() {
        Router r;
        // The plus sign must arrive as a space. QUrlQuery leaves it as it is, so it takes a
        // decoding step of its own.
        r.router.onDeepLink(QUrl(QStringLiteral("tarvo://hermes/open?channel=ops&prompt=Fix+it")));
        QVERIFY(r.home.pendingHandoff);
        QCOMPARE(r.home.pendingHandoff->prompt, QStringLiteral("Fix it"));
        r.router.onDeepLink(QUrl(QStringLiteral("tarvo://hermes/return?status=ok&summary=Done")));
        QCOMPARE(*r.home.status, QStringLiteral("Hermes returned (ok): Done"));
    }

    // The launch link once, then those that waited for a listener, then every later one.
    void listensInOrderAndOnce() {
        Router r;
        platform::LinkListener links;
        links.setInitialLink(QUrl(QStringLiteral("tarvo://channel/first")));
        // Nobody listens yet, so this link has to be held until listen() is called, and must come
        // after the launch link even then.
        links.deliver(QUrl(QStringLiteral("tarvo://channel/second")));
        QObject context;
        QVERIFY(r.router.listen(links, &context));
        links.deliver(QUrl(QStringLiteral("tarvo://channel/third")));
        QCOMPARE(r.home.moves, (QStringList{QStringLiteral("workspace /~first - -"),
                                            QStringLiteral("workspace /~second - -"),
                                            QStringLiteral("workspace /~third - -")}));
        QVERIFY(!r.router.listen(links, &context)); // listening again delivers nothing twice
        links.deliver(QUrl(QStringLiteral("tarvo://timeline")));
        // Three moves from before plus the timeline make four; a second subscription would have
        // recorded the timeline twice and made five.
        QCOMPARE(r.home.moves.size(), 4);
    }
};

QTEST_GUILESS_MAIN(LinkRouterTest)
#include "test_link_router.moc"
