/*
 * Drives a real HomeController through start, sign-in, links, alerts and space changes, with the
 * screen, browser and clock replaced by recording or fake ones. Fixture holds these parts: a test
 * stores the state it wants on disk, sets what launched the app, then calls make() or boot(), and
 * reads the outcome from the presenter's lists, the controller and the saved preferences. Some
 * work is queued behind the bootstrap, so tests wait for what should happen with QTRY macros and
 * flush posted events before claiming that nothing more did.
 */
#include "config/tarvo_config.h"
#include "home/home_controller.h"
#include "home/link_router.h"
#include "home/sign_in_flow.h"
#include "home/workspace_opener.h"
#include "home_test_support.h"
#include "native/signin/native_login_gate.h"
#include "platform/links/link_listener.h"
#include "platform/preferences/preference_store.h"
#include "scripted_escalations.h"
#include "support/event_flush.h"
#include "support/fake_clock.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Notifications that report the payload of the alert that launched the app.
class LaunchedByAlert : public NullNotificationService {
public:
    explicit LaunchedByAlert(std::optional<QString> payload)
        : payload_(std::move(payload)) {}
    QCoro::Task<std::optional<QString>> consumeLaunchPayload() override {
        // Hands the payload out once and leaves none, so asking a second time cannot route the
        // same alert again.
        co_return std::exchange(payload_, std::nullopt);
    }

private:
    std::optional<QString> payload_;
};

// Counts the escalation alerts raised and withdrawn; with `serverUp` false none is raised.
class CountingAlerts : public NullNotificationService {
public:
    int alerts = 0;
    int withdrawn = 0;
    bool serverUp = true;
    // Set by a raised alert and cleared by withdraw(), so `withdrawn` counts alerts really taken
    // back and not calls made with nothing showing.
    bool onScreen = false;
    bool push = false;
    QCoro::Task<bool> showEscalationAlert(QString, QString, int, QString) override {
        if (!serverUp)
            co_return false;
        ++alerts;
        onScreen = true;
        co_return true;
    }
    void withdraw(int) override {
        if (std::exchange(onScreen, false))
            ++withdrawn;
    }
    bool pushConfigured() const override { return push; }
};

// The controller is declared after the presenter, launcher, links, clock and gate because it uses
// them through references and pointers; reverse destruction then removes it first. `escalations`
// and `notifications` are merely parked here until make() moves them into the controller.
struct Fixture {
    QTemporaryDir dir;
    platform::PreferenceStore prefs{dir.filePath(QStringLiteral("tarvo.conf"))};
    RecordingPresenter presenter;
    RecordingLauncher launcher;
    platform::LinkListener links;
    FakeClock clock;
    NativeLoginGate gate{clock, &prefs};
    std::unique_ptr<HomeController> controller;
    std::optional<QString> launchPayload;
    std::unique_ptr<EscalationRepository> escalations;
    std::unique_ptr<NotificationService> notifications;

    // Builds the controller without starting it. A test's own notification service wins over a
    // launch payload, as it is assigned last. Both owned services are moved out, so a second call
    // would fall back to the ones from homeServices().
    HomeController& make() {
        HomeServices services = homeServices(prefs, gate, clock);
        services.launcher = &launcher;
        services.links = &links;
        if (launchPayload)
            services.notifications = std::make_unique<LaunchedByAlert>(launchPayload);
        if (notifications)
            services.notifications = std::move(notifications);
        if (escalations)
            services.escalations = std::move(escalations);
        controller = std::make_unique<HomeController>(std::move(services), presenter);
        return *controller;
    }
    HomeController& boot() {
        HomeController& c = make();
        QCoro::waitFor(c.bootstrap());
        // Runs what the bootstrap posted, such as the automatic opening, before the test looks at
        // the result.
        QCoreApplication::processEvents();
        return c;
    }
    // Writes to the preference file, so it has to come before boot() for the controller to load
    // it.
    void store(const OnboardingState& s) { QVERIFY(s.save(prefs)); }
    // Boots, then hands the controller a link, or an alert's payload.
    HomeController& route(const QString& input, bool isPayload) {
        HomeController& c = boot();
        if (isPayload)
            c.links().onNotificationPayload(input);
        else
            c.links().onDeepLink(QUrl(input));
        return c;
    }
};

// A finished sign-in with no space unless one is given. Passing org() is what makes the start open
// a workspace by itself.
OnboardingState signedIn(std::optional<WorkspaceTarget> ws = std::nullopt) {
    return OnboardingState{}.copyWith({.completedGoogleSignIn = true,
                                       .userEmail = QStringLiteral("ada@halvern.io"),
                                       .userId = QStringLiteral("u-1"),
                                       .selectedWorkspace = ws});
}

WorkspaceTarget org(const QString& host = QStringLiteral("tarvo.halvern.io")) {
    return WorkspaceTarget::org(host, QStringLiteral("Halvern"), QStringLiteral("halvern"));
}

} // namespace

class HomeControllerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Developer mode is shared by the whole process, not held by a Fixture. Left on by one test,
    // it would make the next one map its hosts to their localhost forms.
    void cleanup() { TarvoConfig::developerMode().setValue(false); }

    void screenChoice() {
        Fixture f;
        HomeController& fresh = f.make();
        QCOMPARE(fresh.screen(), HomeController::Screen::Welcome); // bootstrap still running
        QCoro::waitFor(fresh.bootstrap());
        QCOMPARE(fresh.screen(), HomeController::Screen::Onboarding);

        Fixture known;
        known.store(OnboardingState{}.copyWith({.userEmail = QStringLiteral("ada@halvern.io")}));
        HomeController& c = known.make();
        // The stored state is assigned without a bootstrap. An email alone, with no completed
        // sign-in recorded, is enough for the signed-in home.
        c.assignOnboarding(*OnboardingState::load(known.prefs));
        QCOMPARE(c.screen(), HomeController::Screen::SignedInHome);
    }

    void automaticOpeningHappensOnceAndPromptsOnce() {
        Fixture f;
        f.store(signedIn(org()));
        // No answer differs from "no": the prompt still counts as asked and is not repeated, and
        // the permission is stored as not granted.
        f.presenter.promptAnswer = std::nullopt; // the dialog is dismissed
        HomeController& c = f.boot();
        QTRY_COMPARE(f.presenter.workspaces.size(), 1);
        QCOMPARE(*f.presenter.workspaces[0].workspaceHost, QStringLiteral("tarvo.halvern.io"));
        QCOMPARE(f.presenter.workspaces[0].initialPath, QStringLiteral("/~general"));
        QVERIFY(c.workspaces().isOpen());

        // The presenter calls the page's onClosed here, as a real page would, and that is what
        // leads to the notification prompt.
        f.presenter.closeTopPage();
        QTRY_COMPARE(f.presenter.prompts, 1);
        QTRY_VERIFY(c.onboarding().askedNotificationPermission);
        QVERIFY(!c.onboarding().notificationPermissionGranted);
        QVERIFY(OnboardingState::load(f.prefs)->completedWorkspaceOpen);
        // Lets a wrongly queued second opening run now; without this the count below could pass
        // too early.
        QVERIFY(flushPostedEvents());
        QCOMPARE(f.presenter.workspaces.size(), 1); // closing does not reopen

        // Leaves the workspace a second time to show that the stored "asked" flag, not the first
        // closing, holds the prompt back.
        c.openSelectedSpace();
        f.presenter.closeTopPage();
        QVERIFY(flushPostedEvents());
        QCOMPARE(f.presenter.prompts, 1); // never shown again
    }

    void storedHostOfTheOtherModeIsRemappedAndSaved() {
        Fixture f;
        // Developer mode is off, so the localhost host belongs to the other mode and becomes
        // tarvo.halvern.io. The check on disk matters because a change in memory alone would be
        // lost at the next start.
        f.store(signedIn(org(QStringLiteral("tarvo.halvern.localhost"))));
        HomeController& c = f.boot();
        QCOMPARE(c.onboarding().selectedWorkspace->host, QStringLiteral("tarvo.halvern.io"));
        QCOMPARE(OnboardingState::load(f.prefs)->selectedWorkspace->host,
                 QStringLiteral("tarvo.halvern.io"));
    }

    void openWorkspacePaths() {
        Fixture f;
        // An empty last path, so "/" has nothing remembered to fall back on and the kind of space
        // decides: "/~general" without a chosen space, "/me" in the private one.
        f.store(OnboardingState{}.copyWith({.lastWorkspacePath = QString()}));
        HomeController& c = f.boot();
        c.openWorkspace(QStringLiteral("/"));
        QCOMPARE(f.presenter.workspaces.last().initialPath, QStringLiteral("/~general"));
        QVERIFY(!f.presenter.workspaces.last().workspaceHost);

        c.assignOnboarding(c.onboarding().copyWith(
            {.selectedWorkspace = WorkspaceTarget::privateSpace(QStringLiteral("tarvo.work"))}));
        c.openWorkspace(QStringLiteral("/"));
        QCOMPARE(f.presenter.workspaces.last().initialPath, QStringLiteral("/me"));
    }

    // "/meet" begins with the letters of "/me" but is no page below it, so a plain prefix test
    // would wrongly take it. "/talk/ada" fits both kinds of space, and the channel and timeline
    // paths fit an organisation alone.
    void pathMatchesSpace_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("privateSpace");
        QTest::addColumn<bool>("org");
        QTest::newRow("/me") << "/me" << true << false;
        QTest::newRow("/me/x") << "/me/x" << true << false;
        QTest::newRow("/meet") << "/meet" << false << false;
        QTest::newRow("/talk/ada") << "/talk/ada" << true << true;
        QTest::newRow("/~ops") << "/~ops" << false << true;
        QTest::newRow("/timeline") << "/timeline" << false << true;
        QTest::newRow("/tarvo/c/~ops") << "/tarvo/c/~ops" << false << true;
    }
    void pathMatchesSpace() {
        QFETCH(QString, path);
        QTEST(WorkspaceOpener::pathMatchesSpace(path, WorkspaceTarget::privateSpace()),
              "privateSpace");
        QTEST(WorkspaceOpener::pathMatchesSpace(path, org()), "org");
    }

    void storedLastPathOfTheOtherKindIsNotUsed() {
        Fixture f;
        HomeController& c = f.boot();
        // "/~ops" is a channel path and the private space has none, so the opening falls back to
        // "/me". "/talk/x" below fits the private space and is used.
        c.assignOnboarding(c.onboarding().copyWith(
            {.lastWorkspacePath = QStringLiteral("/~ops"),
             .selectedWorkspace = WorkspaceTarget::privateSpace(QStringLiteral("tarvo.work"))}));
        c.openSelectedSpace();
        QCOMPARE(f.presenter.workspaces.last().initialPath, QStringLiteral("/me"));
        c.assignOnboarding(
            c.onboarding().copyWith({.lastWorkspacePath = QStringLiteral("/talk/x")}));
        c.openSelectedSpace(); // the open shell of that space goes there
        // The shell is already open on that space, so the path arrives through showWorkspacePath()
        // and no second page is pushed.
        QCOMPARE(f.presenter.shownPaths.last().first, QStringLiteral("/talk/x"));
    }

    void choosingASpaceReplacesTheOpenShell() {
        Fixture f;
        HomeController& c = f.boot();
        c.openWorkspace(QStringLiteral("/~ops"));
        QCOMPARE(f.presenter.stack.last(), QStringLiteral("workspace"));
        c.openWorkspacePicker();
        // Copied, because the callback is called while the presenter's pages are changing.
        const PickerConfig picker = f.presenter.pickers.last();
        picker.onSelect(WorkspaceTarget::privateSpace(QStringLiteral("tarvo.work")));
        // The picker closes, the old shell closes, and after 80 ms the new one opens.
        QCOMPARE(f.presenter.stack, QStringList{QStringLiteral("home")});
        QCOMPARE(*c.status(), QStringLiteral("Opening Private…"));
        QTRY_COMPARE(f.presenter.workspaces.size(), 2);
        QCOMPARE(*f.presenter.workspaces.last().workspaceHost, QStringLiteral("tarvo.work"));
        QCOMPARE(f.presenter.workspaces.last().initialPath, QStringLiteral("/me"));
        QCOMPARE(OnboardingState::load(f.prefs)->selectedWorkspace->id, QStringLiteral("private"));
    }

    void escalationTitle_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("title");
        QTest::newRow("one") << 1 << "1 escalation";
        QTest::newRow("two") << 2 << "2 escalations";
    }
    void escalationTitle() {
        QFETCH(int, count);
        QTEST(HomeController::escalationTitle(count), "title");
    }

    // The count the tray shows: what was fetched at start, less what the server took as
    // acknowledged; one alert for what is new, taken back once acted on; the tray's
    // "Escalations" shows the sheet without another alert.
    void escalationCountFollowsFetchAndAck() {
        Fixture f;
        auto scripted = std::make_unique<ScriptedEscalations>();
        // The controller takes ownership of both services, and the raw pointers stay valid as long
        // as it lives, which is to the end of this test.
        ScriptedEscalations* server = scripted.get();
        for (const char* id : {"e1", "e2", "e3"})
            server->add(QString::fromLatin1(id));
        f.escalations = std::move(scripted);
        auto counting = std::make_unique<CountingAlerts>();
        CountingAlerts* alerts = counting.get();
        f.notifications = std::move(counting);
        f.store(signedIn());
        HomeController& c = f.make();
        // Created before the bootstrap so that the first change, from 0 to 3, is caught as well.
        QSignalSpy counts(&c, &HomeController::escalationCountChanged);
        QCoro::waitFor(c.bootstrap());
        // Known at start, without a sign-in: the tray counts them and one alert says so.
        QTRY_COMPARE(c.escalationCount(), 3);
        // Three new escalations are told in one alert, not in three.
        QCOMPARE(alerts->alerts, 1);
        QVERIFY(f.presenter.inboxes.isEmpty()); // a start is not a sign-in

        QCoro::waitFor(c.maybeShowEscalationInbox());
        QCOMPARE(c.escalationCount(), 3);
        QCOMPARE(alerts->alerts, 1); // announced already
        QCOMPARE(f.presenter.inboxes.size(), 1);
        // A reference into the presenter's list, so it is used up before openEscalations() below
        // appends another sheet, which may move the list's storage.
        const auto& inbox = f.presenter.inboxes.first();
        QVERIFY(QCoro::waitFor(inbox.onAck(inbox.items.at(0))));
        QCOMPARE(c.escalationCount(), 2);
        QCOMPARE(alerts->withdrawn, 1);
        // From here the server refuses. The callback must answer false and the count must stay, as
        // the escalation still waits there.
        server->acceptAcks = false;
        QVERIFY(!QCoro::waitFor(inbox.onAck(inbox.items.at(1))));
        QCOMPARE(c.escalationCount(), 2); // refused: still waiting

        QCoro::waitFor(c.openEscalations());
        QCOMPARE(f.presenter.inboxes.size(), 2);
        QCOMPARE(f.presenter.inboxes.last().items.size(), 2);
        QCOMPARE(alerts->alerts, 1);
        // Emptied at the server, not through an ack, so the fall to 0 has to come from the fetch
        // that openEscalations() makes.
        server->waiting.clear();
        QCoro::waitFor(c.openEscalations());
        QCOMPARE(c.escalationCount(), 0);
        QCOMPARE(f.presenter.inboxes.size(), 2); // nothing waiting, no sheet
        // The signals were 3, 2 and 0. The refused ack and the fetches that found an unchanged
        // number sent none.
        QCOMPARE(counts.size(), 3);
        QCOMPARE(counts.last().first().toInt(), 0);
    }

    // "Open" on the sheet after a sign-in: the sign-in opens that place with its code, and
    // nothing opens after it.
    void openOnTheSignInSheetOpensThatPlace_data() {
        QTest::addColumn<QString>("host");
        QTest::newRow("space named by the completion") << "tarvo.halvern.io";
        QTest::newRow("space chosen before") << "";
    }
    void openOnTheSignInSheetOpensThatPlace() {
        QFETCH(QString, host);
        Fixture f;
        auto scripted = std::make_unique<ScriptedEscalations>();
        scripted->add(QStringLiteral("e-ops"), QStringLiteral("ops"));
        f.escalations = std::move(scripted);
        f.store(OnboardingState{}.copyWith({.selectedWorkspace = org()}));
        // Presses "Open" on the first card as soon as the sheet is shown, while the sign-in is
        // still waiting for it.
        f.presenter.openOnShow = 0;
        HomeController& c = f.boot();
        QCoro::waitFor(
            c.signIn().onAuthComplete(QStringLiteral("/~general"), QStringLiteral("ada@halvern.io"),
                                      QStringLiteral("code-1"), QStringLiteral("u-1"), {}, host));
        QCoreApplication::processEvents();
        QCOMPARE(f.presenter.workspaces.size(), 1);
        // The card's channel "ops" wins over the "/~general" the completion asked for, yet the
        // page must still get the completion's code to sign the view in.
        QCOMPARE(f.presenter.workspaces[0].initialPath, QStringLiteral("/~ops"));
        QCOMPARE(f.presenter.workspaces[0].handoffCode, std::optional<QString>(u"code-1"_qs));
        // A path shown here would mean the sign-in opened its own destination after the card's.
        QVERIFY(f.presenter.shownPaths.isEmpty());
    }

    // Go › Home keeps the page; Continue brings it back as it was, without loading anything.
    void goHomeParksTheWorkspace() {
        Fixture f;
        f.store(signedIn(org()));
        HomeController& c = f.boot();
        QTRY_COMPARE(f.presenter.workspaces.size(), 1); // reopened at start
        // Calls the page's own callback, as its Go › Home item would. The presenter then takes the
        // page off the stack but marks it parked, and the shell still counts as open.
        f.presenter.workspaces[0].onGoHome();
        QVERIFY(f.presenter.parked);
        QCOMPARE(f.presenter.stack, QStringList{u"home"_qs});
        QVERIFY(c.workspaces().isOpen());
        c.openSelectedSpace();
        // Resuming is counted apart from pushing and from navigating, so the three checks together
        // prove the page came back unchanged.
        QCOMPARE(f.presenter.resumed, 1);
        QCOMPARE(f.presenter.workspaces.size(), 1);
        QVERIFY(f.presenter.shownPaths.isEmpty());
        // A link to the same space while parked navigates the kept page.
        f.presenter.workspaces[0].onGoHome();
        // showWorkspacePath() in the presenter puts a parked page back on the stack before it
        // records the path, so one page serves both cases.
        c.links().onDeepLink(QUrl(QStringLiteral("tarvo://channel/design")));
        QTRY_COMPARE(f.presenter.shownPaths.size(), 1);
        QCOMPARE(f.presenter.shownPaths[0].first, QStringLiteral("/~design"));
        QCOMPARE(f.presenter.workspaces.size(), 1);
    }

    void browserSignInIsGated() {
        Fixture f;
        HomeController& c = f.boot();
        QCoro::waitFor(c.signIn().continueWithGoogle());
        QCOMPARE(f.launcher.launched.size(), 1);
        QCOMPARE(f.launcher.launched[0], TarvoConfig::systemBrowserLoginUri());
        QCOMPARE(
            *c.status(),
            QStringLiteral("Finish Google Workspace in the browser — we will bring you back."));
        // 30 seconds after the first launch the gate still refuses and the browser stays shut.
        // With 61 more, 91 in all, it lets the next attempt through.
        f.clock.advanceSeconds(30);
        QCoro::waitFor(c.signIn().continueWithGoogle());
        QCOMPARE(f.launcher.launched.size(), 1);
        QCOMPARE(*c.status(), QStringLiteral("Could not open Google sign-in"));
        f.clock.advanceSeconds(61);
        QCoro::waitFor(c.signIn().continueWithGoogle());
        QCOMPARE(f.launcher.launched.size(), 2);
    }

    void completionLinkNeedsAStartedSignIn() {
        Fixture f;
        HomeController& c = f.boot();
        const QUrl link(
            QStringLiteral("tarvo://auth/complete?code=c1&email=ada%40halvern.io&"
                           "userId=u-1&name=Ada&path=%2F~ops&workspaceHost=tarvo.work"));
        // Anyone can make such a link, so a completion is taken only while a sign-in started from
        // this app is pending.
        c.links().onDeepLink(link); // no sign-in was started: dropped
        QVERIFY(!c.onboarding().completedGoogleSignIn);

        QCoro::waitFor(c.signIn().continueWithGoogle());
        c.links().onDeepLink(link);
        QTRY_COMPARE(f.presenter.workspaces.size(), 1);
        const OnboardingState stored = *OnboardingState::load(f.prefs);
        QVERIFY(stored.completedGoogleSignIn);
        QCOMPARE(stored.userEmail, QStringLiteral("ada@halvern.io"));
        QCOMPARE(stored.userName, QStringLiteral("Ada"));
        // The apex host selects the private space on that host.
        QCOMPARE(stored.selectedWorkspace->id, QStringLiteral("private"));
        QCOMPARE(*f.presenter.workspaces[0].handoffCode, QStringLiteral("c1"));
        // The path is kept as the completion gave it, although "/~ops" is not one that
        // pathMatchesSpace() accepts for the private space.
        QCOMPARE(f.presenter.workspaces[0].initialPath, QStringLiteral("/~ops"));

        // The same link again 10 seconds later does nothing, and the browser stays closed for
        // 45 seconds after a completion.
        f.clock.advanceSeconds(10);
        // The first completion used up the pending sign-in, so the link cannot be replayed; a page
        // count of 1 shows that no second opening followed.
        c.links().onDeepLink(link);
        QVERIFY(flushPostedEvents());
        QCOMPARE(f.presenter.workspaces.size(), 1);
        QVERIFY(f.gate.recentlyCompleted());
    }

    void completionWithoutHostOrSpaceOpensThePicker() {
        Fixture f;
        HomeController& c = f.boot();
        QCoro::waitFor(c.signIn().onAuthComplete(
            QStringLiteral("/"), QStringLiteral("ada@halvern.io"), std::nullopt, {}, {}, {}));
        // With no host in the completion and no space chosen earlier there is nothing to open, so
        // the user is asked.
        QCOMPARE(f.presenter.pickers.size(), 1);
        QCOMPARE(*f.presenter.pickers[0].email, QStringLiteral("ada@halvern.io"));
        QCOMPARE(*c.status(), QStringLiteral("Signed in — opening workspace…"));
    }

    // A settings file that cannot be read or written: the start names it and its cause, and
    // signing in and choosing a space still work for the run, without writing over it.
    void unusableSettingsFileStillSignsIn() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tarvo.conf"));
        // Makes a folder where the file should be. That fails for reading and writing alike, even
        // for a user whom file permissions do not stop.
        QVERIFY(QDir().mkpath(path));
        // Two warnings are expected, one for each call. An announced message that never comes
        // fails the test, so a change in how often the file is read shows up here.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unreadable")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unreadable")));
        platform::PreferenceStore prefs(path);
        RecordingPresenter presenter;
        FakeClock clock;
        NativeLoginGate gate{clock, &prefs};
        RecordingLauncher launcher;
        HomeServices services = homeServices(prefs, gate, clock);
        services.launcher = &launcher;
        HomeController c(std::move(services), presenter);
        QCoro::waitFor(c.bootstrap());
        QCOMPARE(*c.status(), QStringLiteral("TARVO cannot read its settings file %1: it is a "
                                             "folder. Changes last until TARVO quits.")
                                  .arg(path));
        // Not a first launch: the welcome panel, with the message, and no walkthrough.
        QCOMPARE(c.screen(), HomeController::Screen::Welcome);

        QCoro::waitFor(c.signIn().continueWithGoogle());
        QCoro::waitFor(c.signIn().onAuthComplete(
            QStringLiteral("/"), QStringLiteral("ada@halvern.io"), std::nullopt, {}, {}, {}));
        QVERIFY(c.onboarding().completedGoogleSignIn);
        QCOMPARE(presenter.pickers.size(), 1);
        // Picking a space must work from the state in memory, since nothing can be saved in this
        // run.
        presenter.pickers[0].onSelect(org());
        QTRY_COMPARE(presenter.workspaces.size(), 1);
        QCOMPARE(c.onboarding().selectedWorkspace->host, QStringLiteral("tarvo.halvern.io"));
        // Still a folder: no save has replaced what the user had there.
        QVERIFY(QFileInfo(path).isDir());
    }

    void stalePendingSignInIsRefused() {
        Fixture f;
        HomeController& c = f.boot();
        QCoro::waitFor(c.signIn().continueWithGoogle());
        // 16 minutes after the start the pending sign-in is too old, though the link itself is
        // well formed. The launch test below uses one minute, which is accepted.
        f.clock.advanceSeconds(16 * 60);
        c.links().onDeepLink(QUrl(QStringLiteral("tarvo://auth/complete?code=x&email=a%40b.c")));
        QVERIFY(flushPostedEvents());
        QVERIFY(!c.onboarding().completedGoogleSignIn);
    }

    // An empty host column means the page was given no host. The rows also show that "OPS" in a
    // channel link is lowered to "ops", that a web link keeps its query and brings its host, and
    // that a payload may be a "#" name, a path or a whole link.
    void linksAndPayloads_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("isPayload");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("host");
        QTest::newRow("channel link") << "tarvo://channel/OPS" << false << "/~ops"
                                      << "";
        QTest::newRow("web link on an org host")
            << "https://tarvo.halvern.io/~ops?x=1" << false << "/~ops?x=1"
            << "tarvo.halvern.io";
        QTest::newRow("payload #ops") << "#ops" << true << "/~ops"
                                      << "";
        QTest::newRow("payload path") << "/timeline" << true << "/timeline"
                                      << "";
        QTest::newRow("payload link") << "tarvo://timeline" << true << "/timeline"
                                      << "";
    }
    void linksAndPayloads() {
        QFETCH(QString, input);
        QFETCH(bool, isPayload);
        Fixture f;
        f.route(input, isPayload);
        QCOMPARE(f.presenter.workspaces.size(), 1);
        QTEST(f.presenter.workspaces[0].initialPath, "path");
        QTEST(f.presenter.workspaces[0].workspaceHost.value_or(QString()), "host");
    }

    void launchLinkIsDeliveredOnce() {
        Fixture f;
        // Set before the boot, as when a link starts the app; the bootstrap is what picks it up.
        f.links.setInitialLink(QUrl(QStringLiteral("tarvo://channel/ops")));
        HomeController& c = f.boot();
        QCOMPARE(f.presenter.workspaces.size(), 1);
        f.links.deliver(QUrl(QStringLiteral("tarvo://timeline")));
        // The second link finds the shell open and moves it, so it is counted here and not among
        // the pushed pages.
        QCOMPARE(f.presenter.shownPaths.size(), 1);
        QCoro::waitFor(c.bootstrap()); // listening again does not deliver the launch link twice
        QCOMPARE(f.presenter.workspaces.size(), 1);
        QCOMPARE(f.presenter.shownPaths.size(), 1);
    }

    // What launched the app is routed on the stored state, never on the defaults: the user stays
    // signed in with their settings, and the link opens in the right space, once.
    void launchRoutingKeepsTheStoredState_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("path");
        // Just this row and the completion name a host. The other two have to take acme.tarvo.work
        // from the stored state, and routing before that state is loaded would lose it.
        QTest::newRow("web link") << "https://beta.tarvo.work/~ops"
                                  << ""
                                  << "beta.tarvo.work"
                                  << "/~ops";
        QTest::newRow("channel link") << "tarvo://channel/ops"
                                      << ""
                                      << "acme.tarvo.work"
                                      << "/~ops";
        QTest::newRow("sign-in completion")
            << "tarvo://auth/complete?code=c9&email=ada%40halvern.io&path=%2F~ops&"
               "workspaceHost=acme.tarvo.work"
            << ""
            << "acme.tarvo.work"
            << "/~ops";
        QTest::newRow("notification payload") << ""
                                              << "#ops"
                                              << "acme.tarvo.work"
                                              << "/~ops";
    }
    void launchRoutingKeepsTheStoredState() {
        QFETCH(QString, link);
        QFETCH(QString, payload);
        Fixture f;
        // The name and the switched-off pushEscalations act as markers: if the launch were routed
        // on a fresh state and saved, they would be gone in the checks at the end.
        f.store(signedIn(org(QStringLiteral("acme.tarvo.work")))
                    .copyWith({.pushEscalations = false, .userName = QStringLiteral("Ada")}));
        if (!link.isEmpty())
            f.links.setInitialLink(QUrl(link));
        if (!payload.isEmpty())
            f.launchPayload = payload;
        // The sign-in was started from this app a minute before it launched the app again.
        QVERIFY(f.prefs.setString(NativeLoginGate::pendingSignInKey,
                                  QString::number(f.clock.now().toMSecsSinceEpoch() - 60000)));
        HomeController& c = f.boot();
        QTRY_COMPARE(f.presenter.workspaces.size(), 1);
        // The automatic opening is queued behind the bootstrap: it must not stack a second.
        QVERIFY(c.bootstrapFinished());
        QVERIFY(flushPostedEvents());
        QCOMPARE(f.presenter.workspaces.size(), 1);
        QTEST(f.presenter.workspaces[0].workspaceHost.value_or(QString()), "host");
        QTEST(f.presenter.workspaces[0].initialPath, "path");

        const OnboardingState stored = *OnboardingState::load(f.prefs);
        // Both the file and the memory are checked, because a wrong save and a wrong assignment
        // can happen apart from each other.
        for (const OnboardingState& s : {stored, c.onboarding()}) {
            QVERIFY(s.completedGoogleSignIn);
            QCOMPARE(s.userEmail, QStringLiteral("ada@halvern.io"));
            QCOMPARE(s.userId, QStringLiteral("u-1"));
            QCOMPARE(s.userName, QStringLiteral("Ada"));
            QVERIFY(!s.pushEscalations);
        }
        QCOMPARE(c.screen(), HomeController::Screen::SignedInHome);
    }

    void linksBeforeListeningAreKept() {
        Fixture f;
        f.links.deliver(QUrl(QStringLiteral("tarvo://channel/early"))); // nobody listens yet
        f.boot();
        QCOMPARE(f.presenter.workspaces.size(), 1);
        QCOMPARE(f.presenter.workspaces[0].initialPath, QStringLiteral("/~early"));
    }

    // One shell: a link for the open space moves it, a link for another space replaces it, and
    // the replacement is not "leaving" (no notification prompt).
    void linksReuseOrReplaceTheOpenShell() {
        Fixture f;
        f.store(signedIn(org()).copyWith({.completedWorkspaceOpen = true}));
        HomeController& c = f.boot();
        QTRY_COMPARE(f.presenter.workspaces.size(), 1);
        // Channels c0 to c49 of the space already open: 50 navigations, one page, and "/~c49"
        // shown last.
        for (int i = 0; i < 50; ++i)
            c.links().onDeepLink(QUrl(QStringLiteral("tarvo://channel/c%1").arg(i)));
        QCOMPARE(f.presenter.workspaces.size(), 1);
        QCOMPARE(f.presenter.shownPaths.size(), 50);
        QCOMPARE(f.presenter.shownPaths.last().first, QStringLiteral("/~c49"));
        QCOMPARE(f.presenter.stack.count(QStringLiteral("workspace")), 1);

        // The picker now lies on top of the shell. The link names the open space's own host, so
        // the presenter closes the picker and keeps the page.
        c.openWorkspacePicker(); // a page above the shell goes when the link arrives
        c.links().onDeepLink(QUrl(QStringLiteral("https://tarvo.halvern.io/~ops")));
        QCOMPARE(f.presenter.stack,
                 QStringList({QStringLiteral("home"), QStringLiteral("workspace")}));

        // Another host, so the old page is closed and a second one pushed. The stack must again
        // hold a single workspace.
        c.links().onDeepLink(QUrl(QStringLiteral("https://beta.tarvo.work/~ops")));
        QCOMPARE(f.presenter.workspaces.size(), 2);
        QCOMPARE(*f.presenter.workspaces.last().workspaceHost, QStringLiteral("beta.tarvo.work"));
        QCOMPARE(f.presenter.stack,
                 QStringList({QStringLiteral("home"), QStringLiteral("workspace")}));
        // The prompt would come through the event loop, so it gets its chance to appear before the
        // zero is checked.
        QVERIFY(flushPostedEvents());
        QCOMPARE(f.presenter.prompts, 0);

        f.presenter.workspaces.last().onGoHome();
        QCOMPARE(f.presenter.stack, QStringList{QStringLiteral("home")});
        QVERIFY(f.presenter.parked);          // kept, not closed
        QTRY_COMPARE(f.presenter.prompts, 1); // going home is leaving
    }

    // Nothing from outside may open the platform's sign-in endpoints in the view: a hand-off
    // page there would sign the view into whoever made its code.
    void signInEndpointsAreNeverOpened_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("isPayload");
        QTest::newRow("open link") << "tarvo://open/api/auth/handoff?code=evil" << false;
        QTest::newRow("web link") << "https://tarvo.halvern.io/api/auth/handoff?code=evil" << false;
        // "%61" is an encoded "a", so this path is "/api/auth/handoff" once decoded. A check on
        // the raw text would miss it.
        QTest::newRow("escaped") << "https://tarvo.halvern.io/%61pi/auth/handoff?code=evil"
                                 << false;
        // "/~ops/.." cancels itself out and leaves "/api/auth/handoff", though the path starts
        // like a channel's.
        QTest::newRow("dot segments") << "tarvo://open/~ops/../api/auth/handoff?code=evil" << false;
        QTest::newRow("upper case") << "tarvo://open/API/Auth/Handoff?code=evil" << false;
        QTest::newRow("payload path") << "/api/auth/handoff?code=evil" << true;
    }
    void signInEndpointsAreNeverOpened() {
        QFETCH(QString, input);
        QFETCH(bool, isPayload);
        Fixture f;
        f.route(input, isPayload);
        // A refused input may open nothing or some other page, and both pass; what counts is that
        // no opened page points at the sign-in paths.
        for (const WorkspacePageConfig& page : f.presenter.workspaces)
            QVERIFY2(!page.initialPath.contains(QLatin1String("auth"), Qt::CaseInsensitive),
                     qPrintable(page.initialPath));
        // The remembered path is checked too, since a later start could open it without any link.
        QVERIFY(!OnboardingState::load(f.prefs)->lastWorkspacePath.contains(QLatin1String("auth"),
                                                                            Qt::CaseInsensitive));
    }

    void completionHostMustBeOneTheAppShows_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("taken");
        QTest::newRow("product org") << "acme.tarvo.work" << true;
        QTest::newRow("apex") << "tarvo.work" << true;
        QTest::newRow("foreign") << "evil.example" << false;
        // Begins with the product's host but belongs to evil.example, so the host has to be
        // matched from its end and not by what it contains.
        QTest::newRow("lookalike") << "tarvo.work.evil.example" << false;
    }
    void completionHostMustBeOneTheAppShows() {
        QFETCH(QString, host);
        QFETCH(bool, taken);
        Fixture f;
        HomeController& c = f.boot();
        // Calls the completion directly, past the check for a pending sign-in, so that the host
        // alone decides the outcome.
        QCoro::waitFor(c.signIn().onAuthComplete(QStringLiteral("/~ops"),
                                                 QStringLiteral("ada@halvern.io"),
                                                 QStringLiteral("c1"), {}, {}, host));
        if (taken) {
            QCOMPARE(f.presenter.workspaces.size(), 1);
            QCOMPARE(*f.presenter.workspaces[0].workspaceHost, host);
        } else {
            // No space chosen yet, and the named one is refused: the picker.
            QVERIFY(f.presenter.workspaces.isEmpty());
            QCOMPARE(f.presenter.pickers.size(), 1);
            // The refused host must not be saved either, or the next start would open it.
            QVERIFY(!OnboardingState::load(f.prefs)->selectedWorkspace);
        }
    }

    void refusedCompletionSaysSo() {
        Fixture f;
        HomeController& c = f.boot();
        // No sign-in was started, so the link is dropped, but the user is told which button to
        // press instead of seeing nothing happen.
        c.links().onDeepLink(QUrl(QStringLiteral("tarvo://auth/complete?code=x&email=a%40b.c")));
        QVERIFY(c.status());
        QVERIFY(c.status()->contains(QLatin1String("Continue with Google")));
    }

    void browserSignInNamesTheSpace() {
        Fixture f;
        f.store(signedIn(org(QStringLiteral("acme.tarvo.work"))));
        HomeController& c = f.boot();
        QCoro::waitFor(c.signIn().continueWithGoogle());
        QCOMPARE(f.launcher.launched.size(), 1);
        // The chosen space goes into the login address, so the browser side knows which workspace
        // the sign-in is for.
        QCOMPARE(QUrlQuery(f.launcher.launched[0]).queryItemValue(QStringLiteral("workspaceHost")),
                 QStringLiteral("acme.tarvo.work"));
    }

    void developerModeCloses() {
        Fixture f;
        f.store(signedIn(org()));
        HomeController& c = f.boot();
        QTRY_VERIFY(c.workspaces().isOpen());
        // Hosts differ between the modes, so the open page cannot stay: it is closed, and the
        // chosen space is mapped from tarvo.halvern.io to tarvo.halvern.localhost. The copied
        // address follows the new host.
        c.toggleDeveloperMode();
        QVERIFY(!c.workspaces().isOpen());
        QCOMPARE(f.presenter.stack, QStringList{QStringLiteral("home")});
        QCOMPARE(*c.status(), QStringLiteral("Developer mode · tarvo.localhost"));
        QCOMPARE(c.onboarding().selectedWorkspace->host, QStringLiteral("tarvo.halvern.localhost"));
        c.copyWorkspaceUrl();
        QCOMPARE(f.presenter.clipboard, QStringLiteral("https://tarvo.halvern.localhost"));
    }

    void externalLinks() {
        Fixture f;
        HomeController& c = f.boot();
        c.openExternal(QUrl(QStringLiteral("https://tarvo.work/")));
        QVERIFY(!c.status());
        // The launcher now records the address but answers false, as when no browser could be
        // started. Success above left no status; failure has to name the address.
        f.launcher.answer = false;
        c.openExternal(QUrl(QStringLiteral("https://tarvo.work/x")));
        QCOMPARE(*c.status(), QStringLiteral("Could not open https://tarvo.work/x"));
    }
};

// No window is shown, as the presenter only records, so the tests run without a display.
QTEST_GUILESS_MAIN(HomeControllerTest)
#include "test_home_controller.moc"
