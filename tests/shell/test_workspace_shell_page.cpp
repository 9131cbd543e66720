/*
 * Runs the workspace shell page on a fake web view and checks what it loads, shows and reports,
 * with no browser engine involved. A Fixture builds the page with recording services; a test then
 * plays the engine's part through `web` (start, finish, fail, navigate, post, endRenderer) and
 * reads the effects from the page's state and the fixture's lists. Retry waits and the crash
 * window run on the fixture's fake clock and stand still until a test moves it. Effects that pass
 * through the event loop, such as launches and probe answers, need a QTRY macro or a flush before
 * they are checked.
 */
#include "test_workspace_shell_page.h"

#include "base/channel_names.h"
#include "base/clock.h"
#include "config/tarvo_config.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "native/intelligence/on_device_intelligence.h"
#include "native/signin/native_login_gate.h"
#include "platform/network/reachability.h"
#include "platform/preferences/preference_store.h"
#include "platform/share/share_sheet.h"
#include "support/clipped_text.h"
#include "support/event_flush.h"
#include "support/fake_timer_clock.h"
#include "support/fake_web_view.h"
#include "support/recording_launcher.h"
#include "support/skip_or_fail.h"
#include "theme/tarvo_snack.h"
#include "ui/layout/haptics.h"
#include "ui/nugget/nugget_stage.h"
#include "ui/workspace/native_shell_script.h"
#include "ui/workspace/session_probe.h"
#include "ui/workspace/shell_error_pane.h"
#include "ui/workspace/shell_menu_bar.h"
#include "ui/workspace/shell_spinner.h"
#include "ui/workspace/workspace_shell_page.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <chrono>
#include <qcorotimer.h>

namespace tarvo {

namespace {

using testing::FakeWebView;
using Decision = WebView::NavigationDecision;

// Keeps each request and answers it at once. The coroutine has nothing to wait for, so a direct
// share() call on the page has its request in the list by the time it returns.
class RecordingShareSheet : public platform::ShareSheet {
public:
    QCoro::Task<platform::ShareResult> share(platform::ShareRequest request,
                                             QPointer<QWidget>) override {
        requests << request;
        co_return platform::ShareResult{QString::fromLatin1("success"),
                                        QString::fromLatin1("copied")};
    }
    QList<platform::ShareRequest> requests;
};

// A network whose reachability the test sets.
class FakeReachability : public platform::Reachability {
public:
    State state() const override { return state_; }
    // The state is stored before the signal goes out, so a slot that calls state() sees the new
    // value. Setting the same state twice emits twice; the network test uses that to show that a
    // repeated change disturbs nothing.
    void set(State state) {
        state_ = state;
        Q_EMIT changed(state);
    }

private:
    // Tests that don't touch the network run in this state, and the timed retry has to work in it
    // too.
    State state_ = State::unknown;
};

// One shell on a fake web view, with recording services and a host end for the channels.
struct Fixture {
    // Builds the page and shows its window. The callbacks and services capture `this`, so the
    // fixture must stay where it was built. The session, path and switch callbacks set here
    // replace those in the config; others, such as onGoHome, pass through from the test.
    explicit Fixture(WorkspacePageConfig config = {},
                     std::function<QWidget*(QWidget*)> updateBanner = {}) {
        // finish() builds its URLs on this same host, so a test that configures another host has
        // to send its own start and finish events.
        if (!config.workspaceHost)
            config.workspaceHost = QStringLiteral("acme.tarvo.work");
        config.onSessionResolved = [this](bool healthy, const QString& email) {
            sessions << qMakePair(healthy, email);
        };
        config.onPathChanged = [this](const QString& path) { paths << path; };
        config.onSwitchSpace = [this] { ++switches; };
        WorkspaceShellServices services;
        services.launcher = &launcher;
        services.shareSheet = &sheet;
        services.haptics = &haptics;
        services.gate = &gate;
        services.messenger = bus.appEnd();
        services.clock = &time;
        services.reachability = &network;
        // Ownership goes to the caller with the returned pointer; `web` only observes the view and
        // is valid as long as that owner keeps it. The tests use `web` right after construction,
        // so the factory has to have run by then.
        services.webViewFactory = [this](QWidget* parent) {
            auto view = std::make_unique<FakeWebView>(parent);
            web = view.get();
            return view;
        };
        services.updateBanner = std::move(updateBanner);
        // The parameters are taken by value so that they live in the coroutine's frame across the
        // wait. The captured `this` does not: it is read through the closure again after the wait,
        // so the stored function must outlive a sign-in in progress.
        services.nativeSignIn = [this](QString path, QString slug,
                                       QString host) -> QCoro::Task<GoogleNativeAuthOutcome> {
            signIns << QStringList{path, slug, host};
            if (signInDelayMs > 0)
                co_await QCoro::sleepFor(std::chrono::milliseconds(signInDelayMs));
            co_return signInOutcome;
        };
        // The window owns the page as its child and deletes it, so `page` must not be deleted by
        // hand.
        page = new WorkspaceShellPage(std::move(config), std::move(services), &window);
        window.resize(1000, 700);
        window.show();
        // No layout ties the page to the window here. A test that resizes the window has to resize
        // the page as well, or the page keeps its old size.
        page->resize(window.size());
    }

    // Plays a whole successful load. The path is appended to the host as text and then parsed, so
    // it may carry a query ("/~ops?tab=files"), and an empty one gives a URL with no path at all.
    void finish(const QString& path, const QString& title = QStringLiteral("Ops · TARVO")) {
        const QUrl url(QStringLiteral("https://acme.tarvo.work") + path);
        web->start(url);
        web->finish(url, title);
    }

    // The order of these members matters. The store needs the directory's path, and the gate needs
    // the clock and the store, so each must be built first. The services stand before the window
    // because members are destroyed in reverse: the window goes first and takes the page with it
    // while the services are still alive.
    QTemporaryDir dir;
    platform::PreferenceStore store{dir.filePath(QStringLiteral("tarvo.conf"))};
    const Clock clock;
    NativeLoginGate gate{clock, &store};
    engine::ChannelBus bus;
    test::RecordingLauncher launcher;
    RecordingShareSheet sheet;
    HapticFeedback haptics;
    // Time for the page's retry and crash rules. It moves only when a test calls run() or
    // advanceSeconds(), so a wait of a minute costs nothing and its last millisecond can be
    // checked exactly.
    test::FakeTimerClock time;
    FakeReachability network;
    QWidget window;
    WorkspaceShellPage* page = nullptr;
    FakeWebView* web = nullptr;
    QList<QPair<bool, QString>> sessions;
    QStringList paths;
    int switches = 0;
    // One entry for each native sign-in started, holding path, slug and host in that order.
    QList<QStringList> signIns;
    // Milliseconds on the event loop, not on the fake clock. Zero lets the sign-in finish without
    // suspending.
    int signInDelayMs = 0;
    // Left as it is, with neither a result nor an error, this counts as a sign-in the user
    // cancelled.
    GoogleNativeAuthOutcome signInOutcome;
};

// A probe answer that counts as signed in: the user has an email, and it is a string. The tests
// for the unhealthy case answer with no value at all or with a number as the email.
QString healthy() {
    return QStringLiteral(R"({"user":{"email":"ada@halvern.io"}})");
}

// Looks through the application's top-level widgets and skips hidden ones. It returns null until
// the answer is on screen, so callers poll it. The cast relies on this object name being given to
// a QDialog and nothing else.
QDialog* briefResult() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("tarvo.brief.result") && w->isVisible())
            return static_cast<QDialog*>(w);
    }
    return nullptr;
}

// Reads the label's "plainText" property, not its text(). Without the label or the property the
// result is an empty string, so a test fails on the comparison and not on a null pointer.
QString briefText(QDialog* dialog) {
    auto* label = dialog->findChild<QLabel*>(QStringLiteral("tarvo.brief.text"));
    return label ? label->property("plainText").toString() : QString();
}

// Closes whatever the brief left open, hidden dialogs included, by the prefix of their names.
// briefResult() searches the whole application, so a result dialog left visible could be taken for
// the next test's answer. deleteLater() keeps the widgets alive while the loop still walks over
// them.
void closeBriefDialogs() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName().startsWith(QLatin1String("tarvo.brief.")))
            w->deleteLater();
    }
    QCoreApplication::processEvents();
}

} // namespace

// Qt Test calls this before each test function. Developer mode is global state, so it is switched
// off here for each test to start from the same setting.
void WorkspaceShellPageTest::init() {
    TarvoConfig::setDeveloperMode(false, nullptr);
}

// With a hand-off code in the config, the first load is the redeem page and the wanted path
// travels along as its callback.
void WorkspaceShellPageTest::startsAtRedeemPageWithChannels() {
    WorkspacePageConfig config;
    config.initialPath = QStringLiteral("inbox");
    config.handoffCode = QStringLiteral("code-1");
    Fixture f(config);
    QCOMPARE(f.web->loads.size(), 1);
    QCOMPARE(f.web->loads[0].path(), QStringLiteral("/api/auth/handoff"));
    QCOMPARE(f.web->loads[0].host(), QStringLiteral("acme.tarvo.work"));
    // The initial path was given as "inbox": the page adds the leading slash, and the query
    // carries "/inbox" with the slash encoded as %2F.
    QVERIFY(f.web->loads[0].query().contains(QStringLiteral("callbackUrl=%2Finbox")));
    QCOMPARE(f.web->userAgent, TarvoConfig::webViewUserAgent());
    QCOMPARE(f.web->injectedScript, shell::nativeShellScript());
    // The whole set is compared, so a channel added to or dropped from the page has to be changed
    // here as well.
    QCOMPARE(QSet<QString>(f.web->channels.keyBegin(), f.web->channels.keyEnd()),
             (QSet<QString>{QStringLiteral("TarvoShare"), QStringLiteral("TarvoHaptics"),
                            QStringLiteral("TarvoNuggets")}));
    QVERIFY(f.page->loading());
    QVERIFY(f.page->loadingCoverShown());

    // The redeem page is neither reported nor probed.
    f.web->start(f.web->loads[0]);
    // Besides being injected, the shell script is run by the page itself: once when a page starts,
    // and once more when it finishes, which makes the two entries counted at the end.
    QCOMPARE(f.web->scripts, QStringList{shell::nativeShellScript()});
    f.web->finish(f.web->loads[0]);
    QVERIFY(f.paths.isEmpty());
    QVERIFY(f.web->asyncScripts.isEmpty());
    QVERIFY(!f.page->sessionProbed());
    QVERIFY(!f.page->loadingCoverShown());
    QCOMPARE(f.web->scripts.size(), 2);
}

// Each frame of the cover's spinner redraws the whole window over a web view: a quick load
// shows none, a slow one a spinner that turns with the load's progress, never on a timer of its
// own, until the page is there.
void WorkspaceShellPageTest::spinnerWaitsBeforeTurning() {
    Fixture f;
    f.page->resize(900, 600);
    f.page->show();
    auto* spinner = f.page->findChild<ShellSpinner*>();
    QVERIFY(spinner && spinner->isVisible());
    // Started after the cover was already up, so it reads slightly less than the spinner really
    // waited. The 100 ms lower bound has to leave room for that. This delay passes on the event
    // loop; the fixture's clock is not moved here.
    QElapsedTimer shown;
    shown.start();
    QVERIFY(!spinner->isTurning());
    // Progress that arrives before the spinner turns must leave the angle at 0. The reports of 40
    // and 70 further down, after it began, bring the angle to 60.
    f.web->progress(10);
    QCOMPARE(spinner->angle(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(spinner->isTurning(), 3000);
    // Seen turning no earlier than it began: not within the first 100 ms.
    QVERIFY2(shown.elapsed() >= 100, qPrintable(QString::number(shown.elapsed())));
    QVERIFY(!spinner->isTimed());
    f.web->progress(40);
    f.web->progress(70);
    QCOMPARE(spinner->angle(), 60);
    f.web->start(f.web->loads[0]);
    f.web->finish(f.web->loads[0]);
    QVERIFY(!f.page->loadingCoverShown());
    QVERIFY(!spinner->isTurning());
}

// The first finished page reports its path and query at once and starts the session probe, whose
// answer comes back later. The answer has to be set before finish(), since the probe's script runs
// from there.
void WorkspaceShellPageTest::finishedPagesReportPathAndProbe() {
    Fixture f;
    f.web->asyncAnswer = [](const QString&) { return std::optional<QString>(healthy()); };
    f.finish(QStringLiteral("/~ops?tab=files"));
    QCOMPARE(f.paths, QStringList{QStringLiteral("/~ops?tab=files")});
    QCOMPARE(f.web->asyncScripts, QStringList{shell::sessionProbeScript()});
    QTRY_COMPARE(f.sessions.size(), 1);
    QCOMPARE(f.sessions[0], qMakePair(true, QStringLiteral("ada@halvern.io")));
    QVERIFY(f.page->sessionHealthy());
    QVERIFY(!f.page->signInBannerShown());
    QCOMPARE(f.page->pageTitle(), std::optional<QString>(QStringLiteral("Ops · TARVO")));
    QCOMPARE(f.page->windowTitle(), QStringLiteral("Ops · TARVO")); // the window follows it

    // Later pages are reported but not probed again.
    f.finish(QString());
    QCOMPARE(f.paths.last(), QStringLiteral("/"));
    QCOMPARE(f.web->asyncScripts.size(), 1);
}

// A probe script that yields no value is reported like a signed-out session: unhealthy, with an
// empty email. The callback still comes, so whoever waits for the session to resolve is not left
// hanging.
void WorkspaceShellPageTest::probeFailureReportsUnhealthy() {
    Fixture f;
    f.web->asyncAnswer = [](const QString&) { return std::nullopt; };
    f.finish(QStringLiteral("/~general"));
    QTRY_COMPARE(f.sessions.size(), 1);
    QCOMPARE(f.sessions[0], qMakePair(false, QString()));
}

// Checks both halves of each navigation decision: whether the view may go on, and what the page
// does instead when it may not. The allowed URLs are in the space itself; the blocked ones raise
// the banner, go to the browser or lead nowhere.
void WorkspaceShellPageTest::policyEffects() {
    Fixture f;
    const auto url = [](const char* s) { return QUrl(QString::fromUtf8(s)); };

    QCOMPARE(f.web->navigate(url("https://acme.tarvo.work/~product")), Decision::allow);
    QCOMPARE(f.web->navigate(url("https://acme.tarvo.work/settings/profile")), Decision::allow);

    // The sign-in path is recognised whatever its case and with a query behind it. The second
    // argument says that a sub-frame asked, so the page raises its banner and leaves the view in
    // place; the main frame would bring up the signed-out pane.
    QCOMPARE(f.web->navigate(url("https://acme.tarvo.work/LOGIN?next=%2F"), false),
             Decision::block);
    QVERIFY(f.page->signInBannerShown());
    QVERIFY(!f.page->loading());

    // The host is the space's own, so it is the path that decides here: console pages go to the
    // browser, and a snack tells the user why.
    QCOMPARE(f.web->navigate(url("https://acme.tarvo.work/console/keys")), Decision::block);
    QTRY_COMPARE(f.launcher.launched.size(), 1);
    QCOMPARE(f.launcher.launched[0], url("https://acme.tarvo.work/console/keys"));
    TarvoSnack* snack = TarvoSnack::current(f.page);
    QVERIFY(snack);
    QCOMPARE(
        snack->message(),
        QStringLiteral("Console and integrations open in the browser — this app is for chat."));

    // The identity provider's page is not opened anywhere.
    QCOMPARE(f.web->navigate(url("https://accounts.google.com/o/oauth2/v2/auth")), Decision::block);
    QCOMPARE(f.web->navigate(url("https://example.com/a"), true, true), Decision::block);
    QCOMPARE(f.web->navigate(url("mailto:ops@example.com")), Decision::block);
    // Three launches in total: the console page from before, the web link and the mail address.
    // The identity provider's page sits between them and adds none, which the exact count and the
    // two indexed checks prove.
    QTRY_COMPARE(f.launcher.launched.size(), 3);
    QCOMPARE(f.launcher.launched[1], url("https://example.com/a"));
    QCOMPARE(f.launcher.launched[2], url("mailto:ops@example.com"));
    // Blocked navigations never load anything in the view.
    QCOMPARE(f.web->loads.size(), 1);

    // Without a click (a foreign frame loading, a script), nothing reaches the browser.
    QCOMPARE(f.web->navigate(url("https://example.com/ad"), false, false, false), Decision::block);
    QCOMPARE(f.web->navigate(url("https://example.com/popup"), true, true, false), Decision::block);
    QCOMPARE(f.web->navigate(url("https://acme.tarvo.work/console/x"), false, false, false),
             Decision::block);
    QVERIFY(test::flushPostedEvents()); // a launch would be queued like the ones above
    QCOMPARE(f.launcher.launched.size(), 3);
}

void WorkspaceShellPageTest::bannerRaisedOnceByProbes() {
    Fixture f;
    // The answer is valid JSON with a user in it, but the email is a number. That must count as
    // unhealthy, with no email reported.
    f.web->asyncAnswer = [](const QString&) {
        return std::optional<QString>(QStringLiteral(R"({"user":{"email":42}})"));
    };
    f.finish(QStringLiteral("/~general"));
    QTRY_COMPARE(f.sessions.size(), 1);
    QCOMPARE(f.sessions[0], qMakePair(false, QString()));
    QVERIFY(f.page->signInBannerShown());

    // Set before the click, because the sign-in reads it as it finishes. The code "c2" is the part
    // that shows up again in the hand-off URL below.
    f.signInOutcome.result = GoogleNativeAuthResult{
        QStringLiteral("ada@halvern.io"), QStringLiteral("c2"), {}, {}, QStringLiteral("/~general"),
        QStringLiteral("acme.tarvo.work")};
    auto* signIn = f.page->findChild<QPushButton*>(QStringLiteral("tarvo.shell.signIn"));
    QVERIFY(signIn);
    signIn->click();
    QTRY_VERIFY(!f.page->signingIn());
    QCOMPARE(f.signIns.size(), 1);
    // The config names only the host, so the page has to supply the slug itself: "acme" for
    // "acme.tarvo.work". The path is that of the page the user was on, so the sign-in can lead
    // back to it.
    QCOMPARE(f.signIns[0], (QStringList{QStringLiteral("/~general"), QStringLiteral("acme"),
                                        QStringLiteral("acme.tarvo.work")}));
    QCOMPARE(f.web->loads.last().path(), QStringLiteral("/api/auth/handoff"));
    QVERIFY(f.web->loads.last().query().contains(QStringLiteral("code=c2")));
    QVERIFY(!f.page->signInBannerShown());
    // A successful sign-in forgets the earlier probe. If it didn't, the next page would not be
    // probed and the new session would go unreported.
    QVERIFY(!f.page->sessionProbed());

    // The next finished page probes again; still unhealthy, but the banner stays down.
    f.finish(QStringLiteral("/~general"));
    QTRY_COMPARE(f.sessions.size(), 2);
    QVERIFY(!f.page->signInBannerShown());
    // The policy can still send the page to sign-in: the signed-out pane stands in for the
    // stale view then, with its own button (so no banner above it).
    f.web->navigate(QUrl(QStringLiteral("https://acme.tarvo.work/login")));
    QVERIFY(f.page->signedOut());
    QVERIFY(f.page->errorPaneShown());
    QVERIFY(!f.page->signInBannerShown());
    f.finish(QStringLiteral("/~general"));
    QVERIFY(!f.page->signedOut());
}

// The 50 ms delay keeps the first sign-in in progress while the second is asked for. Without it
// the first could already be over, and starting another would be correct. The outcome stays empty,
// so the sign-in ends as cancelled and leaves the page untouched.
void WorkspaceShellPageTest::signInTwiceStartsOnce() {
    Fixture f;
    f.signInDelayMs = 50; // cancelled after a while
    f.page->nativeGoogleThenReload();
    f.page->nativeGoogleThenReload();
    QVERIFY(f.page->signingIn());
    QTRY_VERIFY(!f.page->signingIn());
    QCOMPARE(f.signIns.size(), 1);
    // Cancelled: nothing loaded, no message.
    QCOMPARE(f.web->loads.size(), 1);
    QVERIFY(!TarvoSnack::current(f.page));
}

// An outcome that carries an error makes the page fall back to the browser: it opens the space's
// login page through the launcher and explains this in a snack. A cancelled sign-in, with no
// error, does neither.
void WorkspaceShellPageTest::failedNativeSignInTakesBrowserRoad() {
    Fixture f;
    f.signInOutcome.error = QStringLiteral("macos-browser-oauth");
    f.page->nativeGoogleThenReload();
    QTRY_VERIFY(!f.page->signingIn());
    TarvoSnack* snack = TarvoSnack::current(f.page);
    QVERIFY(snack);
    QCOMPARE(snack->message(),
             QStringLiteral("Opening Google in the browser — come back here after it finishes."));
    QCOMPARE(f.launcher.launched.size(), 1);
    QCOMPARE(f.launcher.launched[0].path(), QStringLiteral("/login"));
}

void WorkspaceShellPageTest::errorPaneUntilNextPageStart() {
    Fixture f;
    // The failed host differs from the space's own on purpose: the description must name the host
    // that could not be reached, not the one the shell was opened for.
    const QUrl failed(QStringLiteral("https://tarvo.halvern.localhost/~ops"));
    f.web->fail(QStringLiteral("net::ERR_NAME_NOT_RESOLVED"), failed);
    QVERIFY(f.page->errorPaneShown());
    QVERIFY(!f.page->loadingCoverShown());
    auto* description = f.page->findChild<QLabel*>(QStringLiteral("tarvo.shell.errorDescription"));
    QCOMPARE(description->text(), QStringLiteral("TARVO could not reach tarvo.halvern.localhost."));
    auto* detail = f.page->findChild<QLabel*>(QStringLiteral("tarvo.shell.errorDetail"));
    QCOMPARE(detail->text(), QStringLiteral("net::ERR_NAME_NOT_RESOLVED"));
    auto* pane = f.page->findChild<QWidget*>(QStringLiteral("tarvo.shell.errorPane"));
    QList<QPushButton*> buttons;
    QStringList texts;
    // The pane serves several modes and hides the buttons a mode does not use. isVisibleTo(pane)
    // filters by that choice alone, whether or not the window is on screen. The resulting order
    // matters, as the buttons are clicked by index below: 0 is Retry, 2 is the browser.
    for (auto* b : pane->findChildren<QPushButton*>()) {
        if (b->isVisibleTo(pane)) {
            buttons << b;
            texts << b->text();
        }
    }
    QCOMPARE(texts, (QStringList{QStringLiteral("Retry"), QStringLiteral("Sign in with Google"),
                                 QStringLiteral("Open in browser")}));
    // Retry and Ctrl+R load what failed: the view holds the engine's error page.
    buttons[0]->click();
    QCOMPARE(f.web->loads.last(), failed);
    f.page->reload();
    QCOMPARE(f.web->loads.last(), failed);
    QCOMPARE(f.web->reloads, 0);
    buttons[2]->click();
    // The browser gets the shell's start page and not the address that failed.
    QCOMPARE(f.launcher.launched, QList<QUrl>{f.page->startUri()});
    // A page start is what takes the pane down and clears the stored error; the clicks above only
    // asked for a load.
    f.web->start(f.page->startUri());
    QVERIFY(!f.page->errorPaneShown());
    QVERIFY(!f.page->loadError());
}

// Text posted on the channel becomes a nugget only if it can be read as one; other text is
// ignored. While the stage shows the nugget the web view is hidden, and closing the stage brings
// it back.
void WorkspaceShellPageTest::nuggetChannelStagesNugget() {
    Fixture f;
    QVERIFY(f.web->post(QStringLiteral("TarvoNuggets"), QStringLiteral("not a nugget")));
    QVERIFY(!f.page->nugget());
    f.web->post(
        QStringLiteral("TarvoNuggets"),
        QStringLiteral(R"(tarvo-nugget:v1 {"scale":"organism","title":"Incident","source":"ops",
                   "related":[{"scale":"atom","title":"Pager","source":"ops"}]})"));
    QVERIFY(f.page->nugget());
    QTRY_VERIFY(f.page->nuggetStage() && f.page->nuggetStage()->isVisible());
    QVERIFY(!f.web->widget()->isVisible());

    auto* related =
        f.page->nuggetStage()->findChild<QPushButton*>(QStringLiteral("tarvo.nugget.openRelated"));
    QCOMPARE(related->text(), QStringLiteral("Open atom: Pager"));
    // Opening the related nugget replaces the current one in place, so closing it afterwards leads
    // straight back to the page and not to "Incident".
    related->click();
    QTRY_COMPARE(f.page->nugget()->title, QStringLiteral("Pager"));

    // The stage is fetched again after the nugget changed, so the test does not depend on the page
    // keeping the same widget for both.
    QTRY_VERIFY(f.page->nuggetStage());
    f.page->nuggetStage()->findChild<QPushButton*>(QStringLiteral("tarvo.nugget.close"))->click();
    QTRY_VERIFY(!f.page->nugget());
    QVERIFY(f.web->widget()->isVisible());

    f.web->post(QStringLiteral("TarvoHaptics"), QStringLiteral("swipe"));
    QCOMPARE(f.haptics.playCount(), 1);
}

// A share takes its address and subject from the message if the message names them, else from the
// page on screen, else from the start page. Both "{}" and text that is not JSON fall back to the
// current page, so a malformed message still shares something sensible.
void WorkspaceShellPageTest::shareVariants() {
    Fixture f;
    // Before any page finished: the start page and "TARVO".
    f.page->share();
    QCOMPARE(f.sheet.requests.size(), 1);
    QCOMPARE(f.sheet.requests[0].uri, f.page->startUri());
    QCOMPARE(f.sheet.requests[0].subject, QStringLiteral("TARVO"));
    QVERIFY(!f.sheet.requests[0].origin.isEmpty());

    f.finish(QStringLiteral("/~ops"), QStringLiteral("Ops"));
    f.web->post(QStringLiteral("TarvoShare"), QStringLiteral("{}"));
    QTRY_COMPARE(f.sheet.requests.size(), 2);
    QCOMPARE(f.sheet.requests[1].uri, QUrl(QStringLiteral("https://acme.tarvo.work/~ops")));
    QCOMPARE(f.sheet.requests[1].subject, QStringLiteral("Ops"));

    f.web->post(QStringLiteral("TarvoShare"), QStringLiteral("plain words"));
    QTRY_COMPARE(f.sheet.requests.size(), 3);
    QCOMPARE(f.sheet.requests[2].uri, f.sheet.requests[1].uri);

    f.web->post(QStringLiteral("TarvoShare"),
                QStringLiteral(R"({"uri":"https://acme.tarvo.work/~x","title":"X"})"));
    QTRY_COMPARE(f.sheet.requests.size(), 4);
    QCOMPARE(f.sheet.requests[3].uri, QUrl(QStringLiteral("https://acme.tarvo.work/~x")));
    QCOMPARE(f.sheet.requests[3].subject, QStringLiteral("X"));
}

// The channel sits on the host end of the same bus whose app end the page was given, so this
// handler answers the page's calls. With no text on the page the handler must stay uncalled, while
// the user still gets a dialog that says why.
void WorkspaceShellPageTest::briefOfEmptyPageAsksNothing() {
    Fixture f;
    engine::MethodChannel host(f.bus.hostEnd(), channels::onDeviceIntelligence);
    int calls = 0;
    host.setMethodCallHandler([&](const engine::MethodCall&, engine::MethodResult result) {
        ++calls;
        result.success(QStringLiteral("x"));
    });
    f.web->answer = [](const QString&) { return std::optional<QString>(QString()); };
    f.page->briefOnDevice();
    QDialog* dialog = nullptr;
    // The assignment is inside the macro because QTRY_VERIFY evaluates its expression again on
    // each poll; `dialog` then holds the one that was finally found.
    QTRY_VERIFY((dialog = briefResult()));
    QCOMPARE(briefText(dialog), QStringLiteral("Nothing to brief on this page."));
    QCOMPARE(calls, 0);
    closeBriefDialogs();
}

// The limit of 12000 characters is applied twice: the script that reads the page names it, and the
// page cuts the result again before sending. The fake view ignores the script's limit and returns
// 20000 characters, so the size received proves the second cut. The answer loses its surrounding
// line breaks before it is shown.
void WorkspaceShellPageTest::briefCutsLongPageText() {
    Fixture f;
    engine::MethodChannel host(f.bus.hostEnd(), channels::onDeviceIntelligence);
    QString received;
    host.setMethodCallHandler([&](const engine::MethodCall& call, engine::MethodResult result) {
        received = call.arguments[QStringLiteral("text")].toString();
        result.success(QStringLiteral("\n• The gist\n"));
    });
    f.web->answer = [](const QString&) { return std::optional<QString>(QString(20000, u'a')); };
    f.page->briefOnDevice();
    QDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = briefResult()));
    QCOMPARE(received.size(), 12000);
    QCOMPARE(briefText(dialog), QStringLiteral("• The gist"));
    QVERIFY(f.web->resultScripts[0].contains(QStringLiteral("12000")));
    closeBriefDialogs();
}

// A failure on the host's side ends in the same result dialog as an answer, with the host's
// message in its text, so the user is not left waiting.
void WorkspaceShellPageTest::briefShowsHostError() {
    Fixture f;
    engine::MethodChannel host(f.bus.hostEnd(), channels::onDeviceIntelligence);
    host.setMethodCallHandler([&](const engine::MethodCall&, engine::MethodResult result) {
        result.error(QStringLiteral("infer"), QStringLiteral("model unavailable"));
    });
    f.web->answer = [](const QString&) { return std::optional<QString>(QStringLiteral("Text.")); };
    f.page->briefOnDevice();
    QDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = briefResult()));
    QVERIFY(briefText(dialog).contains(QStringLiteral("model unavailable")));
    closeBriefDialogs();
}

void WorkspaceShellPageTest::shortcutsOpenChannels() {
    Fixture f;
    // Qt delivers shortcuts to the active window only, so the keys would do nothing before this.
    // The focus then goes to the web view, where it is in normal use, to show that the shell still
    // gets its keys from there.
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.web->widget()->setFocus();
    QTest::keyClick(f.web->widget(), Qt::Key_1, Qt::ControlModifier);
    QTest::keyClick(f.web->widget(), Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(f.web->widget(), Qt::Key_G, Qt::ControlModifier);
    QTest::keyClick(f.web->widget(), Qt::Key_R, Qt::ControlModifier);
    // Four loads are the start page plus the first three keys. Ctrl+R adds none: with no failed
    // page to load again, it goes to the engine's own reload, counted below.
    QCOMPARE(f.web->loads.size(), 4);
    QCOMPARE(f.web->loads[1].path(), QStringLiteral("/~general"));
    QCOMPARE(f.web->loads[2].path(), QStringLiteral("/talk/hermes"));
    QCOMPARE(f.web->loads[3].path(), QStringLiteral("/~general")); // the menu's Ctrl+G
    QCOMPARE(f.web->reloads, 1);
}

// The platform came back without its sessions: the page is sent to sign-in, which the view may
// not show. The shell's own pane says so; never the engine's stale error page or a blank view.
void WorkspaceShellPageTest::signedOutPaneAfterAnOutage() {
    Fixture f;
    const QUrl failed(QStringLiteral("https://acme.tarvo.work/~general"));
    f.web->fail(QStringLiteral("net::ERR_CONNECTION_REFUSED"), failed);
    // The pane is one widget that changes its mode, so this pointer and `retry` stay in use after
    // the page goes from load error to signed out.
    auto* pane = f.page->findChild<ShellErrorPane*>(QStringLiteral("tarvo.shell.errorPane"));
    QCOMPARE(pane->mode(), ShellErrorPane::Mode::loadError);
    auto* retry = pane->findChild<QPushButton*>(QStringLiteral("tarvo.shell.retry"));
    retry->click();
    // The start takes the error pane down, so the pane checked after the refused navigation was
    // raised by the sign-in and is not left over from the failure.
    f.web->start(failed);
    QCOMPARE(f.web->navigate(QUrl(QStringLiteral("https://acme.tarvo.work/login?next=%2F"))),
             Decision::block);
    QVERIFY(f.page->errorPaneShown());
    QCOMPARE(pane->mode(), ShellErrorPane::Mode::signedOut);
    auto* signIn = pane->findChild<QPushButton*>(QStringLiteral("tarvo.shell.paneSignIn"));
    QVERIFY(signIn->isVisibleTo(pane));
    QCOMPARE(signIn->text(), QStringLiteral("Sign in"));
    QVERIFY(!retry->isVisibleTo(pane));
    // Whole sentences at the smallest window, not their first lines.
    f.window.resize(880, 600);
    f.page->resize(f.window.size());
    QTRY_VERIFY2(test::firstClippedText(pane).isEmpty(), qPrintable(test::firstClippedText(pane)));
    QVERIFY(pane->description().endsWith(QLatin1String("then stay in the app.")));
    // A sub-frame's sign-in page does not take the page away.
    Fixture g;
    g.web->navigate(QUrl(QStringLiteral("https://acme.tarvo.work/login")), false);
    QVERIFY(!g.page->errorPaneShown());
}

// The page lets a hand-off URL through only for a code it was handed itself, by the config or by
// openPath(). Any other code is blocked, even though host, path and callback are identical.
void WorkspaceShellPageTest::handoffOnlyForCodesItWasGiven() {
    WorkspacePageConfig config;
    config.initialPath = QStringLiteral("/~ops");
    config.handoffCode = QStringLiteral("c1");
    Fixture f(config);
    const auto handoff = [](const QString& code) {
        return QUrl(QStringLiteral("https://acme.tarvo.work/api/auth/handoff?code=") + code +
                    QStringLiteral("&callbackUrl=%2F~ops"));
    };
    QCOMPARE(f.web->navigate(handoff(QStringLiteral("c1"))), Decision::allow);
    QCOMPARE(f.web->navigate(handoff(QStringLiteral("evil"))), Decision::block);
    QVERIFY(f.launcher.launched.isEmpty()); // refused, not handed to the browser either
    // A later sign-in for this space hands the open shell its code.
    f.page->openPath(QStringLiteral("/~ops"), QStringLiteral("c7"));
    QCOMPARE(f.web->loads.last().path(), QStringLiteral("/api/auth/handoff"));
    QCOMPARE(f.web->navigate(handoff(QStringLiteral("c7"))), Decision::allow);
    // Without a code it is an ordinary navigation.
    f.page->openPath(QStringLiteral("/timeline"), std::nullopt);
    QCOMPARE(f.web->loads.last(), QUrl(QStringLiteral("https://acme.tarvo.work/timeline")));
}

void WorkspaceShellPageTest::browserSignInInFlightCanBeReopened() {
    Fixture f;
    f.signInOutcome.error = QStringLiteral("macos-browser-oauth");
    // Asked by a sub-frame, so that the banner comes up and not the signed-out pane; the banner's
    // button is what this test presses.
    f.web->navigate(QUrl(QStringLiteral("https://acme.tarvo.work/login")), false);
    QVERIFY(f.page->signInBannerShown());
    auto* banner = f.page->findChild<QPushButton*>(QStringLiteral("tarvo.shell.signIn"));
    // The first press goes through the native sign-in, which fails with the error set above, and
    // so on to the browser. From then on the page counts as waiting, and the button's text changes
    // to match.
    banner->click();
    QTRY_VERIFY(f.page->waitingForBrowserSignIn());
    QCOMPARE(f.launcher.launched.size(), 1);
    // The login page names the space the user is in.
    QCOMPARE(QUrlQuery(f.launcher.launched[0]).queryItemValue(QStringLiteral("workspaceHost")),
             QStringLiteral("acme.tarvo.work"));
    QCOMPARE(banner->text(), QStringLiteral("Open browser again"));

    // Within the 90 s the gate holds, the button opens the page again instead of doing nothing.
    banner->click();
    QCOMPARE(f.launcher.launched.size(), 2);
    QCOMPARE(TarvoSnack::current(f.page)->message(),
             QStringLiteral("Opened the sign-in page in the browser again."));
    // Opening the page a second time must neither use up nor cancel the pending sign-in in the
    // gate, or the user's return from the browser would be refused.
    QVERIFY(f.gate.consumeBrowserSignIn()); // its completion still counts
}

// A key shown on a menu item must do what the item says: the window's map answers first.
void WorkspaceShellPageTest::menuKeysDoWhatTheirItemsSay() {
    Fixture f;
    int checked = 0;
    // Pairs each menu action with each binding that has the same key, then triggers the action and
    // compares the effect with what the binding promises. Actions without a key are skipped, and
    // so is "brief", which neither loads nor reloads a page.
    for (QAction* action : f.page->menuBar()->findChildren<QAction*>()) {
        for (const shell::ShellShortcut& binding : shell::shellShortcutMap()) {
            if (action->shortcut().isEmpty() || binding.key != action->shortcut() ||
                binding.command == QLatin1String("brief"))
                continue;
            // Taken anew for each pair, as the actions before it have already added loads and
            // reloads of their own.
            const qsizetype loads = f.web->loads.size();
            const int reloads = f.web->reloads;
            action->trigger();
            if (binding.command == QLatin1String("reload")) {
                QCOMPARE(f.web->reloads, reloads + 1);
            } else {
                QVERIFY2(f.web->loads.size() == loads + 1, qPrintable(action->objectName()));
                QCOMPARE(f.web->loads.last().path(), binding.path);
            }
            ++checked;
        }
    }
    // Without this the test would also pass if no key matched and the loops checked nothing.
    QVERIFY(checked >= 3); // Timeline, Private agents, Reload
}

void WorkspaceShellPageTest::goHomeLeavesTheShell() {
    int home = 0;
    WorkspacePageConfig config;
    // The fixture leaves this callback alone. The counter is declared before the fixture, so it
    // outlives the page that may call it.
    config.onGoHome = [&home] { ++home; };
    Fixture f(config);
    QAction* item = f.page->menuBar()->findChild<QAction*>(QStringLiteral("Go/Home"));
    QVERIFY(item);
    // Its key is bound nowhere else in the shell.
    for (const shell::ShellShortcut& binding : shell::shellShortcutMap())
        QVERIFY(binding.key != item->shortcut());
    for (QAction* other : f.page->menuBar()->findChildren<QAction*>())
        QVERIFY(other == item || other->shortcut() != item->shortcut());
    item->trigger();
    QCOMPARE(home, 1);
}

void WorkspaceShellPageTest::updateBannerSitsAboveThePage() {
    // The page calls the builder with its banner slot as the parent. That parent owns the banner,
    // so the label needs no delete here.
    Fixture f({}, [](QWidget* slot) {
        auto* banner = new QLabel(QStringLiteral("TARVO 2.0 is ready."), slot);
        banner->setObjectName(QStringLiteral("test.updateBanner"));
        return banner;
    });
    auto* banner = f.page->findChild<QLabel*>(QStringLiteral("test.updateBanner"));
    QVERIFY(banner);
    QCOMPARE(banner->parentWidget(), f.page->updateBannerSlot());
    QTRY_VERIFY(banner->isVisible());
    QWidget* slot = f.page->updateBannerSlot();
    // The slot must give the banner its full height, and its bottom edge must lie at or above the
    // top of the web view. Both edges are mapped to the page's coordinates first, since the two
    // widgets need not share a parent.
    QVERIFY(slot->height() >= banner->sizeHint().height());
    QVERIFY(slot->mapTo(f.page, QPoint(0, slot->height())).y() <=
            f.web->widget()->mapTo(f.page, QPoint()).y());
}

// Without a file manager on the bus, the folder opens with the desktop's handler for it (here a
// stand-in `xdg-open` first on the PATH), not through the URL launcher, which refuses files.
void WorkspaceShellPageTest::showInFolderWithoutAFileManagerOpensTheFolder() {
    // The fallback is used only when no file manager offers its service on the session bus. Where
    // one does, the folder would open there and this test would have nothing to observe, so it is
    // skipped.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface() &&
        bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.FileManager1")))
        TARVO_SKIP("a file manager answers on this session bus");
    QTemporaryDir tools;
    const QString record = tools.filePath(QStringLiteral("opened"));
    QFile handler(tools.filePath(QStringLiteral("xdg-open")));
    QVERIFY(handler.open(QIODevice::WriteOnly));
    // The script writes its arguments one to a line into a ".part" file and renames it when done.
    // The test waits for the final name to appear, so it cannot read a half-written record.
    handler.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + record.toUtf8() + ".part\"\nmv \"" +
                  record.toUtf8() + ".part\" \"" + record.toUtf8() + "\"\n");
    handler.close();
    handler.setPermissions(handler.permissions() | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // Put in front, so that this handler is found before an installed one; the old entries stay
    // because the script itself needs `mv`. The guard restores the variable even when a failed
    // check returns early, so later tests are not affected.
    qputenv("PATH", tools.path().toUtf8() + ':' + path);
    const auto restorePath = qScopeGuard([path] { qputenv("PATH", path); });

    Fixture f;
    const QString folder = f.dir.filePath(QStringLiteral("Downloads"));
    QVERIFY(QDir().mkpath(folder));
    // Only the folder exists, not the file in it. The space in the file's name must not matter, as
    // the folder alone is handed over.
    f.page->showInFolder(folder + QStringLiteral("/Board notes.pdf"));
    QFile opened(record);
    QTRY_VERIFY(opened.exists());
    QVERIFY(opened.open(QIODevice::ReadOnly));
    // One line means exactly one argument: the folder, without the file's name.
    QCOMPARE(QString::fromUtf8(opened.readAll()), folder + u'\n');
    QVERIFY(f.launcher.launched.isEmpty());
}

} // namespace tarvo

namespace tarvo {

namespace {

// Looks the pane up by name and type on each call, so a test can ask again after any event.
// Callers use the result directly, so the name here has to follow the page's.
ShellErrorPane* errorPane(const Fixture& f) {
    return f.page->findChild<ShellErrorPane*>(QStringLiteral("tarvo.shell.errorPane"));
}

// The search starts at the pane and not at the page, so a button of that name elsewhere in the
// shell is not picked up. A wrong name gives null.
QPushButton* paneButton(const Fixture& f, const char* name) {
    return errorPane(f)->findChild<QPushButton*>(QLatin1String(name));
}

} // namespace

// The rule under test: a renderer that ends is reloaded once by itself, and another end less than
// a minute after the last one shows the crash pane instead. Here the ends come at 0, 59, 59 and
// 120 s on the fake clock. The first and the fourth reload; the two between bring up the pane.
void WorkspaceShellPageTest::rendererCrashReloadsOnceThenShowsPane() {
    Fixture f;
    f.finish(QStringLiteral("/~ops"));
    // The page moved inside itself since it loaded: that is where it was.
    const QUrl at(QStringLiteral("https://acme.tarvo.work/~ops/thread/7"));
    const qsizetype loadsBefore = f.web->loads.size();
    f.web->endRenderer(at);
    // The automatic reload is queued, so it is waited for. It must load the address the renderer
    // ended at, which is no longer the one last loaded.
    QTRY_COMPARE(f.web->loads.size(), loadsBefore + 1);
    QCOMPARE(f.web->loads.last(), at);
    QVERIFY(!f.page->errorPaneShown());
    f.web->start(at);
    f.web->finish(at);

    // Killed again 59 s after the first: the pane, no reload, however long it waits.
    f.time.advanceSeconds(59);
    f.web->endRenderer(at, WebView::RendererEnd::killed, 9);
    QVERIFY(f.page->crashPaneShown());
    QVERIFY(f.page->errorPaneShown());
    QCOMPARE(errorPane(f)->mode(), ShellErrorPane::Mode::crashed);
    QCOMPARE(errorPane(f)->title(), QStringLiteral("The page stopped unexpectedly"));
    QCOMPARE(errorPane(f)->detail(), QStringLiteral("Its process was killed (exit code 9)."));
    // The page must not report itself as busy under this pane, because nothing is loading until
    // the user asks for it.
    QVERIFY(!f.page->property("tarvoBusy").toBool());
    QVERIFY(paneButton(f, "tarvo.shell.reload")->isVisibleTo(errorPane(f)));
    QVERIFY(!paneButton(f, "tarvo.shell.retry")->isVisibleTo(errorPane(f)));
    QVERIFY(!paneButton(f, "tarvo.shell.paneSignIn")->isVisibleTo(errorPane(f)));
    // The load the dead renderer broke off does not turn the pane into a load error.
    f.web->fail(QStringLiteral("net::ERR_FAILED"), at);
    QCOMPARE(errorPane(f)->mode(), ShellErrorPane::Mode::crashed);
    // Gives a queued reload the chance to run, if one had been posted. Only then does the
    // unchanged count prove that the second end started none.
    QCoreApplication::processEvents();
    QCOMPARE(f.web->loads.size(), loadsBefore + 1);
    // Whole sentences at the smallest window.
    f.window.resize(880, 600);
    f.page->resize(f.window.size());
    QTRY_VERIFY2(test::firstClippedText(errorPane(f)).isEmpty(),
                 qPrintable(test::firstClippedText(errorPane(f))));

    // Reload from the pane and Ctrl+R load where it was afresh; the engine's reload has nothing
    // to reload.
    paneButton(f, "tarvo.shell.reload")->click();
    QCOMPARE(f.web->loads.last(), at);
    QCOMPARE(f.web->loads.size(), loadsBefore + 2);
    f.page->reload();
    QCOMPARE(f.web->loads.size(), loadsBefore + 3);
    QCOMPARE(f.web->reloads, 0);
    f.web->start(at);
    QVERIFY(!f.page->errorPaneShown());
    f.web->finish(at);

    // Right after that recovery it ends again: the pane, not another reload.
    f.web->endRenderer(at, WebView::RendererEnd::crashed, 11);
    QVERIFY(f.page->crashPaneShown());
    QCOMPARE(errorPane(f)->detail(), QStringLiteral("Its process crashed (exit code 11)."));
    f.page->reload();
    QCOMPARE(f.web->loads.last(), at);
    f.web->start(at);
    f.web->finish(at);

    // A minute after the last end, one more is again the first of a while.
    f.time.advanceSeconds(61);
    const qsizetype loadsThen = f.web->loads.size();
    f.web->endRenderer(at, WebView::RendererEnd::abnormal, 1);
    QVERIFY(!f.page->crashPaneShown());
    QTRY_COMPARE(f.web->loads.size(), loadsThen + 1);
}

void WorkspaceShellPageTest::rendererCrashUnderAPaneLeavesItToItsButton() {
    // A hand-off page is not reloaded: its code is spent. The page it leads to is.
    WorkspacePageConfig config;
    config.initialPath = QStringLiteral("/~ops");
    config.handoffCode = QStringLiteral("c1");
    Fixture handoff(config);
    const qsizetype before = handoff.web->loads.size();
    // The start page is the redeem page for "c1". Loading it again would offer a code that was
    // already used, so the page goes to the initial path, "/~ops".
    handoff.web->endRenderer(handoff.page->startUri());
    QTRY_COMPARE(handoff.web->loads.size(), before + 1);
    QCOMPARE(handoff.web->loads.last(), QUrl(QStringLiteral("https://acme.tarvo.work/~ops")));

    // Under the signed-out and load-error panes the renderer's end changes nothing: their own
    // buttons load afresh.
    Fixture f;
    f.web->navigate(QUrl(QStringLiteral("https://acme.tarvo.work/login")));
    QCOMPARE(errorPane(f)->mode(), ShellErrorPane::Mode::signedOut);
    // Ended twice, because a first and a second end take different roads: the first would reload
    // and the second would show the crash pane. Neither may happen while another pane is up.
    f.web->endRenderer(QUrl(QStringLiteral("https://acme.tarvo.work/~ops")));
    f.web->endRenderer(QUrl(QStringLiteral("https://acme.tarvo.work/~ops")));
    QCOMPARE(errorPane(f)->mode(), ShellErrorPane::Mode::signedOut);
    const QUrl failed(QStringLiteral("https://acme.tarvo.work/~general"));
    f.web->start(failed);
    f.web->fail(QStringLiteral("net::ERR_CONNECTION_REFUSED"), failed);
    f.web->endRenderer(failed);
    f.web->endRenderer(failed);
    QCoreApplication::processEvents();
    QCOMPARE(errorPane(f)->mode(), ShellErrorPane::Mode::loadError);
    // The load error armed a timed retry too, but the fake clock does not move in this test, so it
    // cannot add to the count.
    QCOMPARE(f.web->loads.size(), 1); // the start page only
}

void WorkspaceShellPageTest::failedLoadRetriesWithGrowingBackOff() {
    Fixture f;
    const QUrl failed(QStringLiteral("https://acme.tarvo.work/~design"));
    // Plays one failed try from start to failure. It does not cause a load itself, so what
    // loadsOfFailed() counts was asked for by the page.
    const auto failAgain = [&] {
        f.web->start(failed);
        f.web->fail(QStringLiteral("net::ERR_NETWORK_CHANGED"), failed);
    };
    const auto loadsOfFailed = [&] { return f.web->loads.count(failed); };
    failAgain();
    QCOMPARE(errorPane(f)->retryStatus(), QStringLiteral("Trying again in 2 s…"));
    // The status is announced: its line and the Retry button carry it for assistive technology.
    auto* status = errorPane(f)->findChild<QLabel*>(QStringLiteral("tarvo.shell.retryStatus"));
    // Asks the accessibility layer itself what it would announce, since a label's text on screen
    // does not prove that assistive technology gets it.
    QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(status);
    QVERIFY(announced);
    QCOMPARE(announced->text(QAccessible::Name), QStringLiteral("Trying again in 2 s…"));
    QCOMPARE(paneButton(f, "tarvo.shell.retry")->accessibleDescription(),
             QStringLiteral("Trying again in 2 s…"));

    // Checks both sides of the limit: nothing after 1999 ms, the load at exactly 2000.
    f.time.run(1999);
    QCOMPARE(loadsOfFailed(), 0);
    f.time.run(1);
    QCOMPARE(loadsOfFailed(), 1);
    // Each automatic try that fails waits twice as long, up to a minute.
    const QList<int> waits{4, 8, 16, 32, 60, 60};
    for (const int wait : waits) {
        failAgain();
        QCOMPARE(errorPane(f)->retryStatus(), QStringLiteral("Trying again in %1 s…").arg(wait));
        const int before = loadsOfFailed();
        f.time.run(wait * 1000 - 1);
        QCOMPARE(loadsOfFailed(), before);
        f.time.run(1);
        QCOMPARE(loadsOfFailed(), before + 1);
    }
    // While the try loads, the pane is gone and nothing waits.
    f.web->start(failed);
    QVERIFY(!f.page->retryArmed());
    QCOMPARE(f.time.activeTimers(), 0);

    // A manual Retry starts from the shortest wait again...
    f.web->fail(QStringLiteral("net::ERR_NETWORK_CHANGED"), failed);
    QCOMPARE(errorPane(f)->retryStatus(), QStringLiteral("Trying again in 60 s…"));
    paneButton(f, "tarvo.shell.retry")->click();
    failAgain();
    QCOMPARE(errorPane(f)->retryStatus(), QStringLiteral("Trying again in 2 s…"));
    // Lets the 2 s pass so that the next try is an automatic one. Its failure then doubles the
    // wait again, which shows that the reset started a new series and did not fix the wait at 2 s.
    f.time.run(2000);
    failAgain();
    QCOMPARE(errorPane(f)->retryStatus(), QStringLiteral("Trying again in 4 s…"));
    // ...and so does a page that loaded.
    f.time.run(4000);
    f.web->start(failed);
    f.web->finish(failed);
    QVERIFY(!f.page->errorPaneShown());
    failAgain();
    QCOMPARE(errorPane(f)->retryStatus(), QStringLiteral("Trying again in 2 s…"));
}

void WorkspaceShellPageTest::retryWaitsForTheNetworkToComeBack() {
    Fixture f;
    using State = platform::Reachability::State;
    f.network.set(State::online);
    const QUrl failed(QStringLiteral("https://acme.tarvo.work/~design"));
    f.web->start(failed);
    f.web->fail(QStringLiteral("net::ERR_NETWORK_CHANGED"), failed);
    QCOMPARE(errorPane(f)->retryStatus(), QStringLiteral("Trying again in 2 s…"));

    // Down: the network's return starts the try, not the back-off.
    f.network.set(State::offline);
    QCOMPARE(errorPane(f)->retryStatus(),
             QStringLiteral("Will try again when the network is back."));
    // Far longer than the 2 s that were pending, so going offline must have replaced that wait.
    // The return of the network then loads at once, with no time passing.
    f.time.run(30000);
    QCOMPARE(f.web->loads.count(failed), 0);
    f.network.set(State::online);
    QCOMPARE(f.web->loads.count(failed), 1);
    // That try failed too: the next one waits longer, by the clock.
    f.web->start(failed);
    f.web->fail(QStringLiteral("net::ERR_NAME_NOT_RESOLVED"), failed);
    QCOMPARE(errorPane(f)->retryStatus(), QStringLiteral("Trying again in 4 s…"));
    // A change sideways does not try at once, nor put the wait off.
    f.time.run(3000);
    // Three of the 4 s are over. Neither of the two changes may load the page or restart the wait,
    // so the one second that follows completes it: 3 + 1 = 4.
    f.network.set(State::limited);
    f.network.set(State::limited);
    QCOMPARE(f.web->loads.count(failed), 1);
    f.time.run(1000);
    QCOMPARE(f.web->loads.count(failed), 2);
    // A system that says the network is down may be wrong (a tunnel it does not count): the
    // longest wait still tries.
    f.network.set(State::offline);
    f.web->start(failed);
    f.web->fail(QStringLiteral("net::ERR_INTERNET_DISCONNECTED"), failed);
    f.time.run(59999);
    QCOMPARE(f.web->loads.count(failed), 2);
    f.time.run(1);
    QCOMPARE(f.web->loads.count(failed), 3);
}

void WorkspaceShellPageTest::noRetryUnderTheSignedOutOrCrashPane() {
    using State = platform::Reachability::State;
    Fixture f;
    f.network.set(State::offline);
    const QUrl at(QStringLiteral("https://acme.tarvo.work/~design"));
    f.web->start(at);
    f.web->fail(QStringLiteral("net::ERR_INTERNET_DISCONNECTED"), at);
    // The retry counts as armed even while offline. This makes the later check meaningful: it is
    // the sign-in that disarms it.
    QVERIFY(f.page->retryArmed());
    // The try was refused at the sign-in: the signed-out pane waits for its own button.
    paneButton(f, "tarvo.shell.retry")->click();
    f.web->start(at);
    f.web->navigate(QUrl(QStringLiteral("https://acme.tarvo.work/login?next=%2F")));
    QCOMPARE(errorPane(f)->mode(), ShellErrorPane::Mode::signedOut);
    QVERIFY(!f.page->retryArmed());
    QVERIFY(errorPane(f)->retryStatus().isEmpty());
    const qsizetype loads = f.web->loads.size();
    // The network's return and ten minutes on the clock are the two things that start a try under
    // the load-error pane. Neither may load anything here.
    f.network.set(State::online);
    f.time.run(600000);
    QCOMPARE(f.web->loads.size(), loads);

    Fixture g;
    g.finish(QStringLiteral("/~ops"));
    g.web->endRenderer(at);
    QTRY_COMPARE(g.web->loads.last(), at);
    // The clock has not moved since the first end, so this one falls within the minute and brings
    // up the crash pane.
    g.web->endRenderer(at);
    QVERIFY(g.page->crashPaneShown());
    QVERIFY(!g.page->retryArmed());
    const qsizetype crashLoads = g.web->loads.size();
    // Going down and coming back is the change that sets off an immediate try after a failed load,
    // so it is played in full here. The events are processed before the count in case a load was
    // queued.
    g.network.set(State::offline);
    g.network.set(State::online);
    g.time.run(600000);
    QCoreApplication::processEvents();
    QCOMPARE(g.web->loads.size(), crashLoads);
}

} // namespace tarvo
