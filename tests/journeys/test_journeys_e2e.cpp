// The paths users take across features, end to end: the home screen and its pages as the app
// builds them, the real web engine against tarvo-standin in developer mode, and alerts on a
// private session bus. Each test checks what the user would see.

#include "config/tarvo_config.h"
#include "desktop/desktop_integration.h"
#include "desktop/settings_file_notice.h"
#include "engine/binary_messenger.h"
#include "home/escalation_watch.h"
#include "home/home_page.h"
#include "home_test_support.h"
#include "native/notifications/desktop_notification_service.h"
#include "native/notifications/do_not_disturb.h"
#include "native/push/push_bootstrap.h"
#include "native/push/push_handlers.h"
#include "native/signin/native_login_gate.h"
#include "platform/links/link_listener.h"
#include "platform/notifications/local_notifications.h"
#include "platform/preferences/preference_store.h"
#include "platform/push/unified_push_client.h"
#include "support/bus_round_trip.h"
#include "support/fake_timer_clock.h"
#include "support/private_bus.h"
#include "support/standin_browser.h"
#include "support/standin_fixture.h"
#include "support/standin_namespace.h"
#include "theme/daypart_controller.h"
#include "theme/tarvo_snack.h"
#include "tray/tray_channel.h"
#include "ui/escalation/escalation_inbox_sheet.h"
#include "ui/navigator.h"
#include "ui/onboarding/google_workspace_onboarding.h"
#include "ui/web/site_settings_store.h"
#include "ui/web/web_storage.h"
#include "ui/workspace/web_view.h"
#include "ui/workspace/workspace_shell_page.h"
#include "web/web_notifications.h"
#include "web/web_profile.h"
#include "web/web_view_factory.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <csignal>

using namespace tarvo;

namespace {

const QString kOrgHost = QStringLiteral("tarvo.halvern.localhost");

// The app as the user meets it: the home page on its navigator, with the shell's real web view
// and the stand-in as its browser's other end.
struct Rig {
    // Comes before prefs because the constructor takes the settings path from it. Members go in
    // reverse order, so the folder is removed after the store that writes into it.
    QTemporaryDir dir;
    platform::PreferenceStore prefs;
    // Only a reference: the caller's clock must outlive the rig, so tests declare it first. It
    // also has to stand above gate and daypart, whose initialisers use it.
    const Clock& clock;
    NativeLoginGate gate{clock, &prefs};
    platform::LinkListener links;
    test::StandinBrowser browser;
    DaypartController daypart{&prefs, clock};
    Navigator navigator;
    HomePage* home = nullptr;

    // `configPath`: the settings file, in a folder of the rig's own without it.
    Rig(test::StandinFixture& standin, const Clock& c,
        std::unique_ptr<NotificationService> notifications = nullptr,
        const QString& configPath = {})
        : prefs(configPath.isEmpty() ? dir.filePath(QStringLiteral("tarvo.conf")) : configPath)
        , clock(c)
        , browser(standin, links) {
        navigator.resize(1280, 840);
        HomeServices services = test::homeServices(prefs, gate, clock);
        services.launcher = &browser;
        services.links = &links;
        services.escalations = std::make_unique<EscalationRepository>();
        services.catalog = std::make_unique<WorkspaceCatalog>();
        // Ownership moves into the home page here. A test that still needs its service afterwards
        // has to take a plain pointer before it builds the rig. Without the argument, whatever
        // homeServices() put there stays.
        if (notifications)
            services.notifications = std::move(notifications);
        // The services are moved away on this line, so every field has to be filled in above it.
        home = new HomePage(std::move(services), &navigator, &daypart);
        WorkspaceShellServices shell;
        shell.launcher = &browser;
        shell.gate = &gate;
        shell.webViewFactory = [](QWidget* parent) { return createWebView(parent); };
        // Set in the constructor, before a test can call home->start(), because start() may open a
        // stored workspace straight away.
        home->setWorkspaceShellServices(shell);
        navigator.push(home, QStringLiteral("home"));
        navigator.show();
    }
    HomeController& controller() { return home->controller(); }
    // A failed QVERIFY in here marks the test as failed but returns only from this helper, so the
    // caller still runs on.
    void store(const OnboardingState& state) { QVERIFY(state.save(prefs)); }

    // Null whenever something other than a workspace is on top, such as home or the settings. The
    // helpers below depend on that to answer "not yet" instead of crashing.
    WorkspaceShellPage* workspace() const {
        return qobject_cast<WorkspaceShellPage*>(navigator.currentWidget());
    }
    // The path the open workspace page shows, once a page of the workspace host is in.
    QString shownPath() const {
        WorkspaceShellPage* page = workspace();
        if (!page || !page->webView())
            return {};
        const QUrl url = page->webView()->url();
        // With the org host's /~ops loaded this gives "/~ops". A page of another host gives an
        // empty path, so a waiting comparison keeps waiting and does not match a foreign page with
        // the same path.
        return url.host() == kOrgHost ? url.path() : QString();
    }
    // Runs a script in the workspace on top and blocks, with events still handled, until its
    // result is in. Gives nullopt when no workspace or web view is there, which lets it be polled
    // while a page is still opening.
    std::optional<QString> evaluate(const QString& script) {
        WorkspaceShellPage* page = workspace();
        if (!page || !page->webView())
            return std::nullopt;
        return QCoro::waitFor(page->webView()->runScriptWithResult(script, 30000));
    }
    // First launch to the sign-in step, then "Continue with Google".
    void signIn() {
        home->start();
        GoogleWorkspaceOnboarding* onboarding = nullptr;
        // The assignment sits inside the macro so that each retry searches again and the last find
        // stays in the pointer for the lines below.
        QTRY_VERIFY((onboarding = home->findChild<GoogleWorkspaceOnboarding*>()));
        onboarding->skipToSignIn();
        QTest::mouseClick(onboarding->findChild<QPushButton*>(u"tarvo.onboarding.next"_qs),
                          Qt::LeftButton);
    }
};

// A user who is past onboarding. With a space given, home opens that workspace by itself at start,
// which openSignedInWorkspace() waits for; without one the tests stay on home after start.
OnboardingState signedInAda(std::optional<WorkspaceTarget> space = std::nullopt) {
    return OnboardingState{}.copyWith({.completedGoogleSignIn = true,
                                       .askedNotificationPermission = true,
                                       .userEmail = QStringLiteral("ada@halvern.io"),
                                       .userId = QStringLiteral("u-ada"),
                                       .sessionHealthy = true,
                                       .selectedWorkspace = space});
}

// Uses kOrgHost because shownPath() accepts pages of that host only.
WorkspaceTarget halvern() {
    return WorkspaceTarget::org(kOrgHost, QStringLiteral("Halvern"), QStringLiteral("halvern"));
}

// Signed in to Halvern, the workspace open at ~general with a session the stand-in knows, so the
// page is the app and not its sign-in.
void openSignedInWorkspace(Rig& r, test::StandinFixture& standin) {
    // Stored before start(), since the stored target is what makes home open the workspace.
    r.store(signedInAda(halvern()));
    const QJsonObject code = standin
                                 .control("POST", QStringLiteral("/control/codes"),
                                          QJsonObject{{QStringLiteral("workspaceHost"), kOrgHost}})
                                 .json();
    r.home->start();
    // Lets the workspace that start() opens come up first, so the call below goes to an open
    // workspace and does not race with the opening one.
    QTRY_COMPARE_WITH_TIMEOUT(r.navigator.topName(), QStringLiteral("workspace"), 15000);
    r.controller().openWorkspace(
        QStringLiteral("/~general"),
        QUrlQuery(QUrl(code[QStringLiteral("link")].toString())).queryItemValue(u"code"_qs),
        kOrgHost);
    // The composer exists only once the signed-in app page is in. Until then the script says 'no',
    // or evaluate() gives nullopt, and both count as "not yet".
    QTRY_COMPARE_WITH_TIMEOUT(
        r.evaluate(QStringLiteral("document.getElementById('composer-input') ? 'yes' : 'no'")),
        std::optional<QString>(u"yes"_qs), 30000);
}

} // namespace

class JourneysTest : public QObject {
    Q_OBJECT
    test::StandinFixture standin_;
    QTemporaryDir web_;
    test::PrivateBus bus_;

    QJsonArray requests(const QString& path) {
        return standin_.control("GET", QStringLiteral("/control/requests?path=") + path)
            .json()[QStringLiteral("requests")]
            .toArray();
    }
    void addEscalation(const QString& id, const QString& channel) {
        standin_.control(
            "POST", QStringLiteral("/control/escalations"),
            QJsonObject{{QStringLiteral("id"), id},
                        {QStringLiteral("channelSlug"), channel},
                        {QStringLiteral("actorLabel"), QStringLiteral("Grace")},
                        {QStringLiteral("bodyPreview"), QStringLiteral("prod db is down")}});
    }

private Q_SLOTS:
    void initTestCase() {
        TARVO_START_STANDIN(standin_);
        // Developer mode and the web folder are set before any test builds a web view, so the
        // pages never start out with the user's own web data.
        TarvoConfig::setLaunchDeveloperMode(true);
        WebStorage::setAppDir(web_.filePath(QStringLiteral("web")));
        QVERIFY2(bus_.start(), qPrintable(bus_.error()));
    }
    // Tests compare exact numbers, such as one and then three timeline requests, so leftovers of
    // an earlier test would break them.
    void init() {
        standin_.control("POST", QStringLiteral("/control/reset"));
        standin_.control("DELETE", QStringLiteral("/control/escalations"));
        standin_.control("DELETE", QStringLiteral("/control/requests"));
    }

    // Sign in with an escalation waiting in ops, press Open on it: the workspace opens at
    // /~ops, and nothing opens after it.
    void signInThenOpenAnEscalation() {
        // Added before signing in, so that it is already waiting when home first asks for
        // escalations.
        addEscalation(QStringLiteral("esc-ops"), QStringLiteral("ops"));
        const Clock clock;
        Rig r(standin_, clock);
        r.signIn();
        EscalationInboxSheet* sheet = nullptr;
        // Nothing in the test asks for the sheet: it has to open by itself once the sign-in is
        // through.
        QTRY_VERIFY_WITH_TIMEOUT((sheet = r.navigator.findChild<EscalationInboxSheet*>()), 20000);
        QCOMPARE(sheet->findChild<QLabel*>(u"tarvo.escalations.place"_qs)->text(), u"~ops"_qs);
        QTest::mouseClick(sheet->findChild<QPushButton*>(u"tarvo.escalations.open"_qs),
                          Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(r.shownPath(), QStringLiteral("/~ops"), 30000);
        // names() lists the pages on the navigator. A second "workspace" would mean that the
        // sign-in and the Open button had each pushed a page.
        QCOMPARE(r.navigator.names().count(u"workspace"_qs), 1);
        // The sign-in's own open was the only one: nothing loaded the general channel.
        QVERIFY(requests(QStringLiteral("/~general")).isEmpty());
        // The space is named as the picker names it, not by its host.
        QCOMPARE(OnboardingState::load(r.prefs)->selectedWorkspace->name, u"Halvern"_qs);
    }

    // Running without a push distributor: a new escalation raises one critical alert and the
    // count within the poll interval; Ack takes the alert back and the count to zero.
    void escalationWithoutPush() {
        test::TestNotificationServer server;
        QVERIFY(server.serve(bus_.connect(QStringLiteral("journey-server"))));
        platform::LocalNotifications local(bus_.connect(QStringLiteral("journey-alerts")));
        platform::UnifiedPushClient push(bus_.connect(QStringLiteral("journey-push")));
        // Poll intervals pass through clock.run() and not by waiting, so a minute costs the test
        // no real time. The network is still real, hence the retries after each run.
        test::FakeTimerClock clock(QDateTime::currentDateTime());
        PushBootstrap bootstrap(&push, nullptr);
        PushHandlers handlers(&bootstrap, &clock, QString());
        // The service keeps plain pointers to local, bootstrap and handlers. They are declared
        // before the rig that comes to own it, so they are still there when it is destroyed.
        auto alerts =
            std::make_unique<DesktopNotificationService>(&local, &bootstrap, &handlers, QString());
        Rig r(standin_, clock, std::move(alerts));
        r.store(signedInAda());
        QSignalSpy counts(&r.controller(), &HomeController::escalationCountChanged);
        r.home->start();
        QTRY_VERIFY(r.controller().bootstrapFinished());
        // The request made at start is the baseline. Waiting for it keeps the escalation added
        // below out of the first answer, so only a poll can find it.
        QTRY_COMPARE(requests(QStringLiteral("/api/v1/timeline")).size(), 1);
        QCOMPARE(r.controller().escalationCount(), 0);

        addEscalation(QStringLiteral("esc-new"), QStringLiteral("ops"));
        clock.run(EscalationWatch::pollIntervalMs);
        QTRY_COMPARE_WITH_TIMEOUT(r.controller().escalationCount(), 1, 15000);
        QTRY_COMPARE(server.notified.size(), 1);
        QCOMPARE(server.notified[0].summary, QStringLiteral("1 escalation"));
        // Urgency is a byte in the desktop notification standard, where 0 is low, 1 normal and 2
        // critical.
        QCOMPARE(server.notified[0].hints.value(u"urgency"_qs).value<uchar>(), uchar(2));
        QCOMPARE(counts.last().first().toInt(), 1);
        // Asked again a minute later: no second alert for the same escalation.
        clock.run(EscalationWatch::pollIntervalMs);
        // One request at start plus one for each of the two intervals makes three. Waiting for the
        // third shows that the second poll did go out before the alerts are counted.
        QTRY_COMPARE(requests(QStringLiteral("/api/v1/timeline")).size(), 3);
        QCOMPARE(server.notified.size(), 1);

        r.controller().openEscalations();
        EscalationInboxSheet* sheet = nullptr;
        QTRY_VERIFY((sheet = r.navigator.findChild<EscalationInboxSheet*>()));
        auto* ack = sheet->findChild<QPushButton*>(u"tarvo.escalations.ack"_qs);
        QTest::mouseClick(ack, Qt::LeftButton);
        // The button changes its text once the acknowledgement is through, so the count and the
        // alert are checked after this and not right after the click.
        QTRY_COMPARE_WITH_TIMEOUT(ack->text(), QStringLiteral("Acknowledged"), 15000);
        QCOMPARE(sheet->findChild<QLabel*>(u"tarvo.escalations.count"_qs)->text(),
                 QStringLiteral("0 need you — louder than a soft mention"));
        QCOMPARE(r.controller().escalationCount(), 0);
        // notified also holds alerts that have since been taken back, so whether the alert is gone
        // is read from onScreen().
        QTRY_VERIFY(server.onScreen().isEmpty());
    }

    // The settings are open from home (Ctrl+,) when a link opens a workspace over them; back on
    // the settings, a switch keeps that workspace and everything else.
    void settingsWhileALinkArrives() {
        const Clock clock;
        Rig r(standin_, clock);
        r.store(signedInAda());
        r.home->start();
        QTRY_VERIFY(r.controller().bootstrapFinished());
        // A key shortcut works only in the active window, so the key press has to wait for
        // activation.
        r.navigator.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&r.navigator));
        QTest::keyClick(r.navigator.currentWidget(), Qt::Key_Comma, Qt::ControlModifier);
        QTRY_COMPARE(r.navigator.topName(), QStringLiteral("settings"));
        // Handed straight to the listener the rig shares with home, as if the desktop had passed
        // the link on. It names another organisation, so the stored workspace has to come from
        // this link.
        r.links.deliver(QUrl(QStringLiteral("https://tarvo.acme.localhost/~design")));
        QTRY_COMPARE(r.navigator.topName(), QStringLiteral("workspace"));
        // Waits until the link's workspace has been saved. Only then does the switch below have
        // something newer on disk that it could overwrite.
        QTRY_COMPARE(OnboardingState::load(r.prefs)->lastWorkspacePath, u"/~design"_qs);
        // Back to the settings, one switch.
        r.navigator.pop();
        QTRY_COMPARE(r.navigator.topName(), QStringLiteral("settings"));
        auto* soft = r.navigator.currentWidget()->findChild<QCheckBox*>(u"push_soft"_qs);
        QVERIFY(!soft->isChecked());
        // This settings page was opened before the link came, when no workspace was selected. If
        // it wrote back the state it was opened with, the checks below would find
        // selectedWorkspace empty.
        soft->click();
        const OnboardingState stored = *OnboardingState::load(r.prefs);
        QVERIFY(stored.pushSoftMentions);
        QVERIFY(stored.selectedWorkspace);
        QCOMPARE(stored.selectedWorkspace->host, QStringLiteral("tarvo.acme.localhost"));
        QCOMPARE(stored.lastWorkspacePath, QStringLiteral("/~design"));
        QVERIFY(stored.completedGoogleSignIn);
        QCOMPARE(stored.userEmail, QStringLiteral("ada@halvern.io"));
    }

    // Signing in on a full disk: the workspace opens, the user is told once that settings
    // cannot be saved, and once there is room again nothing of the sign-in is lost.
    void signInOnAFullDisk() {
        QTemporaryDir config;
        QVERIFY(test::mountScratchFileSystem(config.path(), 16 * 1024));
        QFile filler(config.filePath(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        // Fills the disk in steps of 512 bytes until a write falls short. flush() is part of the
        // condition because QFile buffers: write() alone would go on reporting 512 after the disk
        // is full.
        while (filler.write(QByteArray(512, 'x')) == 512 && filler.flush()) {
        }
        filler.close();
        const Clock clock;
        // The settings file lies on the full disk, so saves fail from the start and the sign-in
        // lives only in memory.
        Rig r(standin_, clock, nullptr, config.filePath(QStringLiteral("tarvo.conf")));
        SettingsFileNotice notice(&r.prefs, &r.navigator, &r.daypart);
        QSignalSpy failures(&r.prefs, &platform::PreferenceStore::saveFailed);
        r.signIn();
        QTRY_COMPARE_WITH_TIMEOUT(r.navigator.topName(), QStringLiteral("workspace"), 30000);
        QVERIFY(r.controller().onboarding().completedGoogleSignIn);
        // Several saves fail during one sign-in, which is what gives "told once" a meaning: the
        // notice has more than one failure to answer.
        QVERIFY(failures.size() > 1);
        QCOMPARE(notice.lastMessage(),
                 QStringLiteral("TARVO could not save its settings: the disk is full"));
        QCOMPARE(TarvoSnack::current(&r.navigator)->message(), notice.lastMessage());

        QVERIFY(filler.remove());
        // With room again, opening a link causes the next save. That save has to carry the whole
        // sign-in, not just the new path.
        r.links.deliver(QUrl(QStringLiteral("https://tarvo.halvern.localhost/~design")));
        // A new store is built on each try so that the value comes from the file. r.prefs would
        // answer from memory whether or not the save worked.
        QTRY_COMPARE(platform::PreferenceStore(config.filePath(QStringLiteral("tarvo.conf")))
                         .getString(OnboardingState::Keys::lastPath),
                     std::optional<QString>(u"/~design"_qs));
        const OnboardingState stored =
            *OnboardingState::load(*std::make_unique<platform::PreferenceStore>(
                config.filePath(QStringLiteral("tarvo.conf"))));
        QVERIFY(stored.completedGoogleSignIn);
        QCOMPARE(stored.userEmail, r.controller().onboarding().userEmail);
        QCOMPARE(stored.selectedWorkspace->host,
                 r.controller().onboarding().selectedWorkspace->host);
        QVERIFY(test::unmountScratchFileSystem(config.path()));
    }

    // A draft typed in the workspace survives Go › Home and Continue: the page is the same one,
    // not loaded again.
    void draftSurvivesGoingHome() {
        const Clock clock;
        Rig r(standin_, clock);
        openSignedInWorkspace(r, standin_);
        QVERIFY(OnboardingState::load(r.prefs)->selectedWorkspace);
        // The comma expression sets the text and then yields 'typed', which shows that the script
        // ran to its end.
        QCOMPARE(r.evaluate(QStringLiteral("document.getElementById('composer-input').value = "
                                           "'half a thought', 'typed'")),
                 std::optional<QString>(u"typed"_qs));
        // The page's pointer and the number of loads so far are kept for comparison at the end,
        // where both must be unchanged.
        WorkspaceShellPage* page = r.workspace();
        const int loads = requests(r.shownPath()).size();

        // Go › Home, from the workspace's menu bar.
        QAction* goHome = nullptr;
        for (QAction* action : page->findChildren<QAction*>()) {
            if (action->text() == QLatin1String("Home"))
                goHome = action;
        }
        QVERIFY(goHome);
        goHome->trigger();
        QTRY_COMPARE(r.navigator.topName(), QStringLiteral("home"));
        QPushButton* resume = nullptr;
        QTRY_VERIFY((resume = r.home->findChild<QPushButton*>(u"tarvo.home.open_workspace"_qs)));
        QTest::mouseClick(resume, Qt::LeftButton);
        QTRY_COMPARE(r.navigator.topName(), QStringLiteral("workspace"));
        // The same object must come back. With the draft and the load count below, this rules out
        // a new page and a reload of the old one.
        QCOMPARE(r.workspace(), page);
        QCOMPARE(r.evaluate(QStringLiteral("document.getElementById('composer-input').value")),
                 std::optional<QString>(u"half a thought"_qs));
        QCOMPARE(requests(r.shownPath()).size(), loads);
    }

    // Do not disturb chosen in the tray's menu while the workspace is open: the page's alert is
    // held, an escalation still alerts, and once it is off again the page's next alert shows.
    void doNotDisturbFromTheTray() {
        test::TestNotificationServer server;
        QVERIFY(server.serve(bus_.connect(QStringLiteral("dnd-server"))));
        // Kept in a variable because the round trip at the end must use the very connection the
        // alerts were sent on.
        const QDBusConnection alertsBus = bus_.connect(QStringLiteral("dnd-alerts"));
        platform::LocalNotifications local(alertsBus);
        platform::UnifiedPushClient push(bus_.connect(QStringLiteral("dnd-push")));
        test::FakeTimerClock clock(QDateTime::currentDateTime());
        PushBootstrap bootstrap(&push, nullptr);
        PushHandlers handlers(&bootstrap, &clock, QString());
        auto alerts =
            std::make_unique<DesktopNotificationService>(&local, &bootstrap, &handlers, QString());
        // Taken before the service moves into the rig, because the Do not disturb settings need
        // the rig's preferences and can only be attached afterwards.
        DesktopNotificationService* escalationAlerts = alerts.get();
        Rig r(standin_, clock, std::move(alerts));
        // As the app wires them: one Do not disturb for the escalations, the pages and the tray.
        DoNotDisturb dnd(&r.prefs, clock);
        escalationAlerts->useAlertSettings(&dnd, &r.prefs);
        DesktopNotificationService pageAlerts(&local, nullptr, nullptr, QString());
        pageAlerts.useAlertSettings(&dnd, &r.prefs);
        // Counts alerts that reach the presenter, whether or not they are then shown. That tells
        // an alert held by Do not disturb from one that never left the page.
        int pageRaised = 0;
        WebNotifications::of(WebProfile::app())
            ->setPresenter([&](const QString& title, const QString& body, int id) {
                ++pageRaised;
                pageAlerts.showWorkspaceAlert(title, body, id, WebNotifications::payloadFor(id));
            });
        // Joins both halves in one process: the tray sits on the host end, the app's desktop
        // integration on the other. The menu appears only after start() has sent it across, so the
        // test waits for it.
        engine::ChannelBus channels;
        host::TrayChannel tray(channels.hostEnd(), {});
        DesktopIntegration desktop(channels.appEnd(), &r.prefs);
        desktop.showDoNotDisturb(&dnd);
        desktop.start();
        QTRY_VERIFY(tray.menu());
        auto* dndMenu = tray.menu()->findChild<QMenu*>(QStringLiteral("tarvo.tray.dnd"));
        QVERIFY(dndMenu);
        // Looks the entry up again on every call, so no pointer is kept should the menu be
        // rebuilt. Gives null for a missing text; the check below covers the two entries used
        // later.
        const auto entry = [dndMenu](const QString& text) -> QAction* {
            for (QAction* action : dndMenu->actions()) {
                if (action->text() == text)
                    return action;
            }
            return nullptr;
        };
        QVERIFY(entry(u"For 1 hour"_qs) && entry(u"Off"_qs));

        // The workspace is open and allowed to notify.
        QVERIFY(SiteSettingsStore(WebProfile::siteSettingsPath(WebProfile::app()))
                    .setPermission(kOrgHost, QStringLiteral("notifications"), true));
        openSignedInWorkspace(r, standin_);
        // The permission was stored before the page opened, so the request is granted without a
        // prompt that nobody would answer.
        QCOMPARE(QCoro::waitFor(r.workspace()->webView()->runAsyncScript(
                     QStringLiteral("Notification.requestPermission()"), 20000)),
                 std::optional<QString>(u"granted"_qs));
        QTRY_VERIFY(r.controller().bootstrapFinished());

        entry(u"For 1 hour"_qs)->trigger();
        QTRY_COMPARE(dnd.choice(), DoNotDisturbChoice::Hour);
        QTRY_VERIFY(entry(u"For 1 hour"_qs)->isChecked());
        // The closing 'ok' gives the script a plain string as its result in place of the
        // Notification object.
        r.evaluate(QStringLiteral("new Notification('Grace', {body: '@ada lunch?'}); 'ok'"));
        QTRY_COMPARE_WITH_TIMEOUT(pageRaised, 1, 10000);
        // Held at once, never sent to the desktop.
        QVERIFY(server.notified.isEmpty());

        addEscalation(QStringLiteral("esc-dnd"), QStringLiteral("ops"));
        clock.run(EscalationWatch::pollIntervalMs);
        // Exactly one, and it is the escalation: it came through while the page's alert stayed
        // held.
        QTRY_COMPARE_WITH_TIMEOUT(server.notified.size(), 1, 15000);
        QCOMPARE(server.notified[0].summary, QStringLiteral("1 escalation"));

        entry(u"Off"_qs)->trigger();
        QTRY_COMPARE(dnd.choice(), DoNotDisturbChoice::Off);
        QTRY_VERIFY(entry(u"Off"_qs)->isChecked());
        r.evaluate(QStringLiteral("new Notification('Grace', {body: 'still there?'}); 'ok'"));
        // The second alert is the new one, "still there?". Had the held "@ada lunch?" been sent
        // late, it would show up here.
        QTRY_COMPARE_WITH_TIMEOUT(server.notified.size(), 2, 10000);
        QCOMPARE(server.notified[1].summary, QStringLiteral("Grace"));
        QCOMPARE(server.notified[1].body, QStringLiteral("still there?"));
        // The presenter refers to pageRaised and pageAlerts, which end with this test, while the
        // app profile's notifications live on. It has to be cleared before they go.
        WebNotifications::of(WebProfile::app())->setPresenter({});
        // The alert's answer is in before the alerts go.
        QVERIFY(test::roundTrip(alertsBus, QStringLiteral("org.freedesktop.Notifications")));
    }

    // Edit in the workspace's menu bar works on the page's own text: Select All and Cut empty the
    // composer, Paste brings the text back, Undo takes the paste away.
    void menuEditReachesThePage() {
        const Clock clock;
        Rig r(standin_, clock);
        openSignedInWorkspace(r, standin_);
        const QString composer = QStringLiteral("document.getElementById('composer-input')");
        // The field is focused first because the Edit commands work on whatever has the focus in
        // the page.
        QCOMPARE(r.evaluate(composer + QStringLiteral(".focus(), ") + composer +
                            QStringLiteral(".value = 'ship it', 'typed'")),
                 std::optional<QString>(u"typed"_qs));
        const auto item = [&r](const QString& text) {
            for (QAction* action : r.workspace()->findChildren<QAction*>()) {
                if (action->text() == text)
                    return action;
            }
            // The cast gives both returns the same type, without which the lambda's return type
            // could not be deduced.
            return static_cast<QAction*>(nullptr);
        };
        const auto value = [&] { return r.evaluate(composer + QStringLiteral(".value")); };
        r.navigator.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&r.navigator));
        item(u"Select All"_qs)->trigger();
        item(u"Cut"_qs)->trigger();
        // The edit reaches the page some time after trigger(), so each step waits for its effect
        // before the next. An empty string is a real answer here; nullopt, for no page, would not
        // match it.
        QTRY_COMPARE(value(), std::optional<QString>(QString()));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ship it"));
        item(u"Paste"_qs)->trigger();
        QTRY_COMPARE(value(), std::optional<QString>(u"ship it"_qs));
        // Takes back the paste alone, leaving the composer as empty as Cut left it.
        item(u"Undo"_qs)->trigger();
        QTRY_COMPARE(value(), std::optional<QString>(QString()));
    }

    // TARVO is closed when a push comes: the bus starts it for the distributor, in the
    // background; it raises the alert, and a click opens the workspace at the place.
    void pushToAClosedApp() {
        QTemporaryDir run;
        const QString config = run.filePath(QStringLiteral("config"));
        const QString token = QStringLiteral("journey-instance");
        {
            // Lies under the folder the start script exports as XDG_CONFIG_HOME, so the program
            // finds this sign-in. The block closes the store before the program is started.
            platform::PreferenceStore prefs(config + QStringLiteral("/tarvo/tarvo.conf"));
            QVERIFY(signedInAda(halvern()).save(prefs));
            // The instance registered with the distributor in an earlier run.
            QVERIFY(prefs.setString(QStringLiteral("tarvo.push.instance"), token));
        }
        // What the package's service file does, with this build's program and a private home.
        const QString launcher = run.filePath(QStringLiteral("start-tarvo"));
        // %1 is the temporary folder, used as home and for the log, %2 the settings folder and %3
        // the folder of the built program. The bus passes its own address in DBUS_STARTER_ADDRESS;
        // exporting it as the session bus keeps the program on the private one.
        QFile script(launcher);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nexport DBUS_SESSION_BUS_ADDRESS=\"$DBUS_STARTER_"
                                    "ADDRESS\"\nexport HOME='%1' XDG_CONFIG_HOME='%2' "
                                    "XDG_DATA_HOME='%1/data' XDG_RUNTIME_DIR='%1'\nexec '%3/tarvo' "
                                    "--background --developer-mode >'%1/tarvo.log' 2>&1\n")
                         .arg(run.path(), config, qEnvironmentVariable("TARVO_BIN_DIR"))
                         .toUtf8());
        script.close();
        // The bus runs this file directly, so it needs the execute permission.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile service(run.filePath(QStringLiteral("com.halvern.tarvo.service")));
        QVERIFY(service.open(QIODevice::WriteOnly));
        service.write(QStringLiteral("[D-BUS Service]\nName=com.halvern.tarvo\nExec=%1\n")
                          .arg(launcher)
                          .toUtf8());
        service.close();

        // A bus of its own, because the folder with the service file is given when the bus starts.
        // The shared bus_ was started without one.
        test::PrivateBus bus;
        QVERIFY2(bus.start(run.path()), qPrintable(bus.error()));
        test::TestNotificationServer server;
        QVERIFY(server.serve(bus.connect(QStringLiteral("closed-server"))));
        test::TestDistributor distributor;
        QVERIFY(distributor.serve(bus.connect(QStringLiteral("closed-distributor")),
                                  QStringLiteral("http://127.0.0.1:9/push")));
        // Entered by hand in place of a registration by the running app. The token must equal the
        // stored push instance, or the message would not match this installation.
        distributor.registrations << test::TestDistributor::Registration{
            QStringLiteral("com.halvern.tarvo"), token, QStringLiteral("TARVO")};
        QDBusConnection watcher = bus.connect(QStringLiteral("closed-watcher"));
        // Makes sure that nothing owns the name yet, so the alert below can only come from a
        // program the bus started.
        QVERIFY(!watcher.interface()->isServiceRegistered(QStringLiteral("com.halvern.tarvo")));

        distributor.deliver(
            token,
            QJsonDocument(
                QJsonObject{{QStringLiteral("notification"),
                             QJsonObject{{QStringLiteral("title"), QStringLiteral("Grace")},
                                         {QStringLiteral("body"), QStringLiteral("@ada ops?")}}},
                            {QStringLiteral("data"),
                             QJsonObject{{QStringLiteral("kind"), QStringLiteral("mention")},
                                         {QStringLiteral("deepLink"), QStringLiteral("/~ops")}}}})
                .toJson(QJsonDocument::Compact));
        // The program's own output, used as the failure message of the waits below. It is empty
        // until the start script has created the file.
        const auto log = [&run] {
            QFile file(run.filePath(QStringLiteral("tarvo.log")));
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(server.notified.size() == 1, qPrintable(log()), 60000);
        QCOMPARE(server.notified[0].summary, QStringLiteral("Grace"));
        // The alert alone must not load the place; only the click may.
        QVERIFY(requests(QStringLiteral("/~ops")).isEmpty());

        // "default" is the action the desktop notification standard reports when the alert itself
        // is clicked, not one of its buttons.
        server.invokeAction(server.notified[0].id, QStringLiteral("default"));
        QTRY_VERIFY2_WITH_TIMEOUT(!requests(QStringLiteral("/~ops")).isEmpty(), qPrintable(log()),
                                  60000);

        // The bus started the program, so the test has no process handle and asks the bus for the
        // id.
        const QDBusReply<uint> pid = watcher.interface()->servicePid(u"com.halvern.tarvo"_qs);
        QVERIFY(pid.isValid());
        ::kill(pid.value(), SIGTERM);
        // The name is released when the program leaves the bus. Waiting for that keeps the bus and
        // the folder in place while it shuts down.
        QTRY_VERIFY_WITH_TIMEOUT(
            !watcher.interface()->isServiceRegistered(QStringLiteral("com.halvern.tarvo")), 20000);
    }
};

// Stands in place of QTEST_MAIN because signInOnAFullDisk() mounts a file system.
TARVO_PRIVATE_MOUNTS_TEST_MAIN(JourneysTest)
#include "test_journeys_e2e.moc"
