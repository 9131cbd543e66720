#include "config/tarvo_config.h"
#include "home/home_page.h"
#include "home/link_router.h"
#include "home_test_support.h"
#include "native/signin/native_login_gate.h"
#include "platform/links/link_listener.h"
#include "platform/preferences/preference_store.h"
#include "support/clipped_text.h"
#include "support/event_flush.h"
#include "support/fake_clock.h"
#include "theme/daypart_controller.h"
#include "theme/tarvo_theme.h"
#include "ui/navigator.h"
#include "ui/onboarding/google_workspace_onboarding.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// The home screen as the app shows it: themed, on a navigator, in a window of a given size.
struct Screen {
    QTemporaryDir dir;
    platform::PreferenceStore prefs{dir.filePath(QStringLiteral("tarvo.conf"))};
    RecordingLauncher launcher;
    platform::LinkListener links;
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(12, 0))};
    DaypartController daypart{nullptr, clock};
    NativeLoginGate gate{clock, &prefs};
    QWidget window;
    Navigator* navigator = nullptr;
    HomePage* home = nullptr;

    Screen(const OnboardingState& stored, QSize size) {
        QVERIFY(stored.save(prefs));
        navigator = new Navigator(&window);
        HomeServices services = homeServices(prefs, gate, clock);
        services.launcher = &launcher;
        services.links = &links;
        home = new HomePage(std::move(services), navigator, &daypart);
        navigator->addWidget(home);
        applyTarvoTheme(&window, buildTarvoTheme(daypart.palette()));
        window.resize(size);
        navigator->resize(size);
        window.show();
        home->start();
        QTRY_VERIFY(home->controller().bootstrapFinished());
        QVERIFY(flushPostedEvents()); // the rebuild after the bootstrap
    }
};

OnboardingState signedIn(std::optional<WorkspaceTarget> ws = std::nullopt) {
    return OnboardingState{}.copyWith({.completedGoogleSignIn = true,
                                       .userEmail = QStringLiteral("ada@halvern.io"),
                                       .userId = QStringLiteral("u-1"),
                                       .userName = QStringLiteral("Ada Lovelace"),
                                       .selectedWorkspace = ws});
}

// What is wrong with a Tab stop to a screen reader, or nothing.
QString tabStopFault(QWidget* stop) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(stop);
    const QString what =
        QStringLiteral("%1 \"%2\"")
            .arg(QLatin1String(stop->metaObject()->className()), stop->objectName());
    if (!stop->isVisible() || stop->visibleRegion().isEmpty())
        return what + QStringLiteral(" is not visible");
    if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
        return what + QStringLiteral(" has no name");
    if (accessible->role() == QAccessible::Client || accessible->role() == QAccessible::NoRole)
        return what + QStringLiteral(" has no role");
    return {};
}

} // namespace

class HomeScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first screen is the one for the stored state, built once as the home starts: never a
    // welcome panel built (and shown for a moment) before it.
    void theFirstScreenFollowsTheStoredState_data() {
        QTest::addColumn<bool>("signedInBefore");
        QTest::addColumn<QString>("shown");
        QTest::addRow("signed in") << true << QStringLiteral("tarvo.home.signed_in");
        QTest::addRow("first launch") << false << QStringLiteral("tarvo.onboarding");
    }
    void theFirstScreenFollowsTheStoredState() {
        QFETCH(bool, signedInBefore);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        platform::PreferenceStore prefs{dir.filePath(QStringLiteral("tarvo.conf"))};
        QVERIFY((signedInBefore ? signedIn() : OnboardingState{}).save(prefs));
        FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(12, 0))};
        DaypartController daypart{nullptr, clock};
        NativeLoginGate gate{clock, &prefs};
        Navigator navigator;
        auto* home = new HomePage(homeServices(prefs, gate, clock), &navigator, &daypart);
        navigator.addWidget(home);
        QVERIFY(!home->findChild<QWidget*>(QStringLiteral("tarvo.home.welcome")));
        home->start();
        // Before the event loop turns: what the window paints first.
        QVERIFY(home->findChild<QWidget*>(shown));
        QVERIFY(!home->findChild<QWidget*>(QStringLiteral("tarvo.home.welcome")));
        navigator.show();
        QVERIFY(flushPostedEvents());
        QVERIFY(home->findChild<QWidget*>(shown));
    }

    void textsFit_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("kind"); // 0 signed-in, 1 with a space, 2 onboarding, 3 its last step
        for (const QSize size : {QSize(880, 600), QSize(1920, 1080)}) {
            const int w = size.width();
            QTest::addRow("signed-in home %d", w) << size << 0;
            QTest::addRow("signed-in home with a space %d", w) << size << 1;
            QTest::addRow("onboarding %d", w) << size << 2;
            QTest::addRow("onboarding sign-in step %d", w) << size << 3;
        }
    }
    void textsFit() {
        QFETCH(QSize, size);
        QFETCH(int, kind);
        const OnboardingState state =
            kind == 0   ? signedIn()
            : kind == 1 ? signedIn(WorkspaceTarget::org(QStringLiteral("tarvo.halvern.localhost"),
                                                        QStringLiteral("Halvern Operations"),
                                                        QStringLiteral("halvern")))
                        : OnboardingState{};
        // The last step names the workspace host: the developer one is the longest.
        TarvoConfig::developerMode().setValue(kind == 3);
        Screen s(state, size);
        if (kind == 3) {
            auto* onboarding = s.window.findChild<GoogleWorkspaceOnboarding*>();
            QVERIFY(onboarding);
            onboarding->skipToSignIn();
            QVERIFY(flushPostedEvents());
        }
        QVERIFY(!s.home->findChildren<QPushButton*>().isEmpty());
        // Once the layout has settled.
        QTRY_VERIFY2(firstClippedText(s.home).isEmpty(), qPrintable(firstClippedText(s.home)));
        // The daypart control in the corner never covers the sign-in card.
        auto* control = s.home->findChild<QWidget*>(QStringLiteral("tarvo.auth.daypart"));
        auto* card = s.home->findChild<QWidget*>(QStringLiteral("tarvo.auth.card"));
        if (control && card && control->isVisible()) {
            const QRect a(control->mapTo(&s.window, QPoint()), control->size());
            const QRect b(card->mapTo(&s.window, QPoint()), card->size());
            QVERIFY(!a.intersects(b));
        }
        TarvoConfig::developerMode().setValue(false);
    }

    // Before a space is chosen, "Choose workspace" is the way to the picker: one button for it.
    void oneWayToThePickerBeforeASpace() {
        Screen none(signedIn(), QSize(1280, 840));
        QVERIFY(
            !none.window.findChild<QPushButton*>(QStringLiteral("tarvo.home.switch_workspace")));
        Screen chosen(signedIn(WorkspaceTarget::privateSpace(QStringLiteral("tarvo.localhost"))),
                      QSize(1280, 840));
        QVERIFY(
            chosen.window.findChild<QPushButton*>(QStringLiteral("tarvo.home.switch_workspace")));
    }

    // The notification prompt waits on the one event loop: a link that arrives meanwhile is
    // handled once, beside it, and the page may go away under it without anything touching it.
    void promptRunsBesideLinksAndOutlivesNothing() {
        Screen s(signedIn(WorkspaceTarget::privateSpace(QStringLiteral("tarvo.localhost"))),
                 QSize(1280, 840));
        QTRY_COMPARE(s.navigator->topName(), QStringLiteral("workspace"));
        s.navigator->pop(); // leaving the workspace asks, once
        QMessageBox* prompt = nullptr;
        QTRY_VERIFY((prompt = s.window.findChild<QMessageBox*>(
                         QStringLiteral("tarvo.home.notificationPrompt"))));
        QTRY_VERIFY(prompt->isVisible());

        int opened = 0;
        connect(s.navigator, &Navigator::pushed, this, [&opened](const QString& name) {
            opened += name == QLatin1String("workspace") ? 1 : 0;
        });
        s.links.deliver(QUrl(QStringLiteral("tarvo://channel/ops")));
        QCOMPARE(opened, 1); // at once, not after the prompt
        QVERIFY(prompt->isVisible());

        delete s.home; // the home screen goes while its prompt is open
        s.home = nullptr;
        prompt->findChild<QPushButton*>(QStringLiteral("enable"))->click();
        QVERIFY(flushPostedEvents());
        QCOMPARE(opened, 1);
        QVERIFY(!OnboardingState::load(s.prefs)->askedNotificationPermission);
    }

    // The status line and the space cards show outside text (a link's summary, a tenant's name)
    // as text: no headline from markup, no line reversed by a direction control.
    void outsideTextIsShownAsText() {
        const QString hostile =
            QStringLiteral("<h1>Big</h1>") + QChar(0x202E) + QStringLiteral("x");
        const QString plain = QStringLiteral("<h1>Big</h1>x");
        Screen s(signedIn(WorkspaceTarget::org(QStringLiteral("tarvo.halvern.io"), hostile,
                                               QStringLiteral("halvern"))),
                 QSize(1280, 840));
        s.home->controller().setStatus(QStringLiteral("Hermes returned (done): ") + hostile);
        QLabel* status = nullptr;
        QTRY_VERIFY((status = s.home->findChild<QLabel*>(QStringLiteral("tarvo.home.status"))));
        QCOMPARE(status->textFormat(), Qt::PlainText);
        QCOMPARE(status->text(), QStringLiteral("Hermes returned (done): ") + plain);
        auto* card = s.home->findChild<QWidget*>(QStringLiteral("tarvo.home.selected_workspace"));
        QVERIFY(card);
        bool found = false;
        for (const QLabel* label : card->findChildren<QLabel*>()) {
            if (label->text().contains(QLatin1String("Big"))) {
                found = true;
                QCOMPARE(label->textFormat(), Qt::PlainText);
                QCOMPARE(label->text(), plain);
            }
        }
        QVERIFY(found);
    }

    // A Hermes link opens the hub with the Hermes card in front and focused.
    void hubFocusesHermesWhenAsked() {
        Screen s(signedIn(), QSize(1280, 840));
        s.home->controller().links().onDeepLink(QUrl(QStringLiteral("tarvo://hermes/status")));
        QCOMPARE(s.navigator->topName(), QStringLiteral("native-hub"));
        auto* card = s.navigator->currentWidget()->findChild<QWidget*>(
            QStringLiteral("tarvo.hub.hermes_card"));
        QVERIFY(card);
        QTRY_VERIFY(card->hasFocus());
        s.navigator->pop();
        s.home->controller().openNativeHub();
        auto* plain = s.navigator->currentWidget()->findChild<QWidget*>(
            QStringLiteral("tarvo.hub.hermes_card"));
        QVERIFY(flushPostedEvents()); // the focus request would be queued like the one above
        QVERIFY(!plain->hasFocus());
    }

    // Every screen starts with the focus on one of its controls, and every Tab stop on it is
    // shown, has a name and says what it is.
    void everyTabStopIsNamed_data() {
        QTest::addColumn<int>("screen"); // see below
        QTest::newRow("onboarding") << 0;
        QTest::newRow("signed-in home") << 1;
        QTest::newRow("workspace picker") << 2;
        QTest::newRow("settings") << 3;
        QTest::newRow("native hub") << 4;
        QTest::newRow("back home from the hub") << 5;
    }
    void everyTabStopIsNamed() {
        QFETCH(int, screen);
        Screen s(screen == 0 ? OnboardingState{} : signedIn(), QSize(1280, 840));
        s.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        switch (screen) {
        case 2:
            s.home->controller().openWorkspacePicker();
            QTRY_VERIFY_WITH_TIMEOUT(!s.navigator->currentWidget()
                                          ->findChildren<QWidget*>(QRegularExpression(
                                              QStringLiteral("^tarvo\\.picker\\.space\\.")))
                                          .isEmpty(),
                                     20000);
            break;
        case 3:
            s.home->pushSettings(QString());
            break;
        case 4:
        case 5:
            s.home->controller().openNativeHub();
            if (screen == 5) {
                QVERIFY(flushPostedEvents());
                s.navigator->pop();
            }
            break;
        default:
            break;
        }
        QVERIFY(flushPostedEvents());
        QWidget* page = s.navigator->currentWidget();
        QTRY_VERIFY2(page->isAncestorOf(QApplication::focusWidget()),
                     QApplication::focusWidget()
                         ? QApplication::focusWidget()->metaObject()->className()
                         : "nothing has focus");
        // Tab round the window and back to the start, each stop checked while it has focus
        // (a scrolled page brings it into view then).
        QWidget* start = QApplication::focusWidget();
        QStringList faults;
        QWidget* at = start;
        int stops = 0;
        QStringList visited;
        do {
            visited << QLatin1String(at->metaObject()->className()) + u':' + at->objectName();
            const QString fault = tabStopFault(at);
            if (!fault.isEmpty())
                faults << fault;
            QTest::keyClick(at, Qt::Key_Tab);
            QVERIFY2(QApplication::focusWidget() != at || at == start,
                     qPrintable(QStringLiteral("Tab stays on ") + tabStopFault(at)));
            at = QApplication::focusWidget();
            QVERIFY(at);
        } while (at != start && ++stops < 200);
        QVERIFY2(stops < 200, qPrintable(visited.mid(0, 12).join(u' ')));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // The welcome panel names the browser only once it is known to be the road.
    void welcomeTextFollowsTheCapabilities() {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("tarvo.conf"))); // unreadable: setup fails
        platform::PreferenceStore prefs(dir.filePath(QStringLiteral("tarvo.conf")));
        Navigator navigator;
        const Clock clock;
        NativeLoginGate gate(clock, &prefs);
        HomePage home(homeServices(prefs, gate, clock), &navigator, nullptr);
        // Shown before it was started: the capabilities are not known yet.
        home.show();
        const auto text = [&] {
            for (QLabel* l : home.findChildren<QLabel*>()) {
                if (l->text().startsWith(QLatin1String("Sign in with Google Workspace")))
                    return l->text();
            }
            return QString();
        };
        QCOMPARE(text(), QStringLiteral("Sign in with Google Workspace, then choose Private or "
                                        "an org."));
    }

    // Enter presses "Next"; the focused button is the one Enter presses.
    void onboardingByKeyboard() {
        Screen s(OnboardingState{}, QSize(1280, 840));
        s.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        auto* onboarding = s.window.findChild<GoogleWorkspaceOnboarding*>();
        auto* next = onboarding->findChild<QPushButton*>(QStringLiteral("tarvo.onboarding.next"));
        auto* title = onboarding->findChild<QLabel*>(QStringLiteral("tarvo.onboarding.title"));
        QTRY_COMPARE(QApplication::focusWidget(), next);
        const QString first = title->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(title->text() != first);
        auto* skip =
            onboarding->findChild<QPushButton*>(QStringLiteral("tarvo.onboarding.secondary"));
        skip->setFocus(Qt::TabFocusReason);
        QTest::keyClick(skip, Qt::Key_Enter);
        QTRY_COMPARE(next->text(), QStringLiteral("Continue with Google"));
    }
};

QTEST_MAIN(HomeScreensTest)
#include "test_home_screens.moc"
