// A dark desktop, end to end: the desktop's preference reaches the home screen, the settings
// opened over it and back, and the user's own choice in the settings wins over the desktop's.
// It runs without the stand-in: home and settings need no network.

#include "home/home_page.h"
#include "home_test_support.h"
#include "native/signin/native_login_gate.h"
#include "platform/appearance/color_scheme_watcher.h"
#include "platform/preferences/preference_store.h"
#include "support/fake_clock.h"
#include "support/private_bus.h"
#include "support/settings_portal.h"
#include "theme/daypart_controller.h"
#include "theme/desktop_scheme.h"
#include "theme/tarvo_theme.h"
#include "ui/navigator.h"
#include "ui/onboarding/onboarding_state.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;

namespace {

// How light the screen on top is, from a spot of its background at the left edge.
int lightnessOf(Navigator& navigator) {
    QWidget* top = navigator.currentWidget();
    return top ? top->grab().toImage().pixelColor(3, 200).lightness() : -1;
}

} // namespace

class AppearanceJourneyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void darkDesktopReachesEveryScreen() {
        test::PrivateBus bus;
        QVERIFY2(bus.start(), qPrintable(bus.error()));
        test::SettingsPortal portal;
        portal.scheme = 2; // light
        QVERIFY(portal.serve(bus.connect(QStringLiteral("portal"))));

        QTemporaryDir dir;
        platform::PreferenceStore prefs(dir.filePath(QStringLiteral("tarvo.conf")));
        QVERIFY(OnboardingState{}
                    .copyWith({.completedGoogleSignIn = true,
                               .askedNotificationPermission = true,
                               .userEmail = QStringLiteral("ada@halvern.io"),
                               .userId = QStringLiteral("u-ada"),
                               .sessionHealthy = true})
                    .save(prefs));
        // Midday: a light desktop shows the day, a dark one the night.
        const test::FakeClock clock(QDateTime(QDate(2026, 12, 14), QTime(12, 0)));
        NativeLoginGate gate(clock, &prefs);
        test::RecordingLauncher launcher;
        DaypartController daypart(&prefs, clock);
        daypart.start();
        // What the app does: the desktop's scheme drives the day part, the day part the style.
        const auto scheme = followDesktopScheme(bus.connect(QStringLiteral("app")), &daypart);
        Navigator navigator;
        navigator.resize(1280, 840);
        const auto restyle = [&] {
            applyTarvoTheme(&navigator, buildTarvoTheme(daypart.palette()));
        };
        connect(&daypart, &DaypartController::changed, &navigator, restyle);
        restyle();
        HomeServices services = test::homeServices(prefs, gate, clock);
        services.launcher = &launcher;
        auto* home = new HomePage(std::move(services), &navigator, &daypart);
        navigator.push(home, QStringLiteral("home"));
        navigator.show();
        home->start();
        // The desktop's answer is in before the desktop changes.
        QTRY_COMPARE(scheme->scheme(), platform::ColorScheme::light);
        QTRY_VERIFY2(lightnessOf(navigator) > 170,
                     qPrintable(QString::number(lightnessOf(navigator))));

        // The desktop turns dark: home follows without a restart.
        QVERIFY(portal.change(1));
        QTRY_VERIFY2(lightnessOf(navigator) < 80,
                     qPrintable(QString::number(lightnessOf(navigator))));

        // The settings opened over it are dark too.
        navigator.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&navigator));
        QTest::keyClick(navigator.currentWidget(), Qt::Key_Comma, Qt::ControlModifier);
        QTRY_COMPARE(navigator.topName(), QStringLiteral("settings"));
        QTRY_VERIFY(lightnessOf(navigator) < 80);

        // The user picks Light there: it wins over the dark desktop, here and back home.
        auto* light = navigator.currentWidget()->findChild<QAbstractButton*>(
            QStringLiteral("appearance_light"));
        QVERIFY(light);
        light->click();
        QTRY_VERIFY(lightnessOf(navigator) > 170);
        navigator.pop();
        QTRY_COMPARE(navigator.topName(), QStringLiteral("home"));
        QTRY_VERIFY(lightnessOf(navigator) > 170);
        QCOMPARE(daypart.appearance(), AppearancePreference::light);
    }
};

QTEST_MAIN(AppearanceJourneyTest)
#include "test_appearance_journey.moc"
