// Light or dark: the rule from the user's choice and the desktop's, the settings portal read and
// followed over a private bus, and the choice kept across runs.

#include "platform/appearance/color_scheme_watcher.h"
#include "platform/preferences/preference_store.h"
#include "support/bus_round_trip.h"
#include "support/fake_clock.h"
#include "support/private_bus.h"
#include "support/settings_portal.h"
#include "theme/appearance.h"
#include "theme/daypart_controller.h"
#include "theme/tarvo_palette.h"
#include "theme/tarvo_theme.h"
#include "ui/settings/appearance_section.h"

#include <QCheckBox>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

// The test tables and the signal spy carry these types inside QVariant, which needs them declared
// as metatypes.
Q_DECLARE_METATYPE(tarvo::DaypartId)
Q_DECLARE_METATYPE(tarvo::AppearancePreference)
Q_DECLARE_METATYPE(tarvo::platform::ColorScheme)

using namespace tarvo;
using platform::ColorScheme;
using test::kPortal;
using test::kPortalPath;
using test::kPortalSettings;
using test::wrapped;

namespace {

// Only the hour matters to these tests; the fixed date keeps them independent of the day they run
// on.
QDateTime at(int hour) {
    return QDateTime(QDate(2026, 12, 14), QTime(hour, 0), Qt::LocalTime);
}

} // namespace

class AppearanceTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private Q_SLOTS:
    void schemeRule_data() {
        QTest::addColumn<AppearancePreference>("choice");
        QTest::addColumn<ColorScheme>("desktop");
        QTest::addColumn<int>("hour");
        QTest::addColumn<DaypartId>("expected");
        const auto system = AppearancePreference::followSystem;
        // With no wish from either side the clock decides alone, and 21:00 falls in the night.
        QTest::newRow("no preference keeps the clock")
            << system << ColorScheme::noPreference << 21 << DaypartId::night;
        QTest::newRow("desktop dark at noon")
            << system << ColorScheme::dark << 12 << DaypartId::night;
        // A light desktop leaves a day part that is already light as the clock has it, so 8:00
        // stays morning.
        QTest::newRow("desktop light in the morning")
            << system << ColorScheme::light << 8 << DaypartId::morning;
        // Here the clock alone would give night, the one dark part, so a light wish has to replace
        // it.
        QTest::newRow("desktop light at night is the afternoon's light")
            << system << ColorScheme::light << 22 << DaypartId::afternoon;
        // The user's own choice outranks the desktop in both directions: here 12:00 gives midday
        // although the desktop is dark, and the next row gives night although it is light.
        QTest::newRow("own light over a dark desktop")
            << AppearancePreference::light << ColorScheme::dark << 12 << DaypartId::midday;
        QTest::newRow("own dark over a light desktop")
            << AppearancePreference::dark << ColorScheme::light << 8 << DaypartId::night;
    }
    void schemeRule() {
        QFETCH(AppearancePreference, choice);
        QFETCH(ColorScheme, desktop);
        QFETCH(int, hour);
        QFETCH(DaypartId, expected);
        // The controller gets no preference store, so each row begins without a kept choice.
        test::FakeClock clock(at(hour));
        DaypartController controller(nullptr, clock);
        controller.start();
        // The desktop's answer is set before the user's choice, so the final result has to combine
        // both rather than show just the last call.
        controller.setSystemScheme(desktop);
        controller.setAppearance(choice);
        QCOMPARE(controller.daypart(), expected);
        // The palette must agree with the day part: it is dark for night and not dark for the
        // other parts.
        QCOMPARE(controller.palette().brightness == TarvoBrightness::dark,
                 expected == DaypartId::night);
    }

    void portalValue_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<ColorScheme>("expected");
        // In the portal's numbering 1 asks for dark, 2 for light and 0 states no preference. The
        // value is an unsigned integer, hence the `u` suffixes.
        QTest::newRow("dark") << QVariant::fromValue(1u) << ColorScheme::dark;
        QTest::newRow("light in a variant") << wrapped(2u) << ColorScheme::light;
        QTest::newRow("in two variants") << wrapped(wrapped(1u)) << ColorScheme::dark;
        QTest::newRow("no preference") << QVariant::fromValue(0u) << ColorScheme::noPreference;
        // A number outside the known range falls back to no preference, so a value added by a
        // newer desktop cannot force a look.
        QTest::newRow("unknown number") << QVariant::fromValue(7u) << ColorScheme::noPreference;
        QTest::newRow("text") << QVariant(QStringLiteral("dark")) << ColorScheme::noPreference;
        QTest::newRow("nothing") << QVariant() << ColorScheme::noPreference;
        // Two layers of variant are unwrapped and four are refused. These rows leave open what
        // happens with three.
        QTest::newRow("nested too deep")
            << wrapped(wrapped(wrapped(wrapped(1u)))) << ColorScheme::noPreference;
    }
    void portalValue() {
        QFETCH(QVariant, value);
        QFETCH(ColorScheme, expected);
        QCOMPARE(platform::colorSchemeFromPortal(value), expected);
    }

    // The desktop's answer at start and each change after it reach the palette; a signal of the
    // same name from another peer changes nothing.
    void followsTheDesktop() {
        test::PrivateBus bus;
        QVERIFY2(bus.start(), qPrintable(bus.error()));
        test::SettingsPortal portal;
        // Dark is set before the watcher starts, so it can only arrive as the answer to the
        // watcher's first question.
        portal.scheme = 1;
        QVERIFY(portal.serve(bus.connect(QStringLiteral("portal"))));

        test::FakeClock clock(at(12));
        DaypartController daypart(nullptr, clock);
        daypart.start();
        platform::ColorSchemeWatcher watcher(bus.connect(QStringLiteral("app")));
        // Connecting before start() ensures that the first answer cannot be missed.
        connect(&watcher, &platform::ColorSchemeWatcher::changed, &daypart,
                &DaypartController::setSystemScheme);
        watcher.start();
        // The answer crosses the bus asynchronously, hence the retrying compare. At 12:00 the
        // clock gives midday, so night proves that the desktop's value arrived.
        QTRY_COMPARE(daypart.daypart(), DaypartId::night);

        // Now the change comes as a signal: 2 asks for light, and the palette returns to the
        // clock's midday.
        portal.change(2);
        QTRY_COMPARE(daypart.daypart(), DaypartId::midday);

        // This connection has its own bus name, so its signal matches the portal's in path,
        // interface and member but not in sender.
        QDBusConnection stranger = bus.connect(QStringLiteral("stranger"));
        QDBusMessage forged = QDBusMessage::createSignal(kPortalPath, kPortalSettings,
                                                         QStringLiteral("SettingChanged"));
        // The forged value asks for dark, the opposite of the current state. Accepting it would
        // turn midday into night and fail the checks below.
        forged << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
               << wrapped(1u);
        QVERIFY(stranger.send(forged));
        // Once the bus has the forged signal, a round trip from the app's end delivers it.
        QVERIFY(test::roundTrip(stranger, kPortal));
        QVERIFY(test::roundTrip(bus.connect(QStringLiteral("app")), kPortal));
        // A plain compare is enough here, because the round trips above have already brought the
        // signal to the app's end. A retrying compare would pass at once and prove nothing more.
        QCOMPARE(watcher.scheme(), ColorScheme::light);
        QCOMPARE(daypart.daypart(), DaypartId::midday);
    }

    void withoutAPortalThereIsNoPreference() {
        test::PrivateBus bus;
        QVERIFY2(bus.start(), qPrintable(bus.error()));
        platform::ColorSchemeWatcher watcher(bus.connect(QStringLiteral("app")));
        // The spy is attached before start() so that it counts the first report too.
        QSignalSpy told(&watcher, &platform::ColorSchemeWatcher::changed);
        watcher.start();
        // Even with no portal on the bus the watcher reports once, so listeners get a definite
        // answer instead of waiting for one.
        QTRY_COMPARE(told.size(), 1);
        QCOMPARE(told.at(0).at(0).value<ColorScheme>(), ColorScheme::noPreference);
    }

    // The user's choice, and the desktop's last answer, hold across runs: a dark desktop starts
    // dark before its portal has answered.
    void keptAcrossRuns() {
        const QString path = dir_.filePath(QStringLiteral("tarvo.conf"));
        // At noon the clock gives midday, so a night seen below can only come from a desktop
        // answer or from the stored one.
        test::FakeClock clock(at(12));
        {
            // Each block plays one run of the app: its controller and store are destroyed at the
            // closing brace, before the next run opens the same file.
            platform::PreferenceStore store(path);
            DaypartController daypart(&store, clock);
            daypart.start();
            daypart.setSystemScheme(ColorScheme::dark);
            QCOMPARE(daypart.daypart(), DaypartId::night);
        }
        {
            platform::PreferenceStore store(path);
            DaypartController daypart(&store, clock);
            daypart.start();
            // This run has had no answer from a desktop, so night comes from the dark value the
            // first run stored.
            QCOMPARE(daypart.daypart(), DaypartId::night);
            daypart.setAppearance(AppearancePreference::light);
        }
        platform::PreferenceStore store(path);
        DaypartController daypart(&store, clock);
        daypart.start();
        QCOMPARE(daypart.appearance(), AppearancePreference::light);
        // Both stored values are in play: the desktop is still dark, and the user's light choice
        // wins over it, which gives midday.
        QCOMPARE(daypart.daypart(), DaypartId::midday);
    }

    // The section asks the controller for the choice and shows what the desktop asks for.
    void sectionAsksTheController() {
        test::FakeClock clock(at(12));
        DaypartController daypart(nullptr, clock);
        daypart.start();
        // The desktop's wish is set before the section exists, so the label text must come from
        // the controller's state at construction or on show, not from a later change.
        daypart.setSystemScheme(ColorScheme::light);
        AppearanceSection section(&daypart);
        section.show();
        // The widgets are found by object name. A renamed one yields a null pointer, which the
        // lines below would dereference.
        auto* dark = section.findChild<QRadioButton*>(QStringLiteral("appearance_dark"));
        auto* system = section.findChild<QRadioButton*>(QStringLiteral("appearance_system"));
        QVERIFY(system->isChecked());
        QCOMPARE(
            section.findChild<QLabel*>(QStringLiteral("tarvo.settings.appearance.system"))->text(),
            QStringLiteral("The desktop asks for light colours."));
        // The click travels from section to controller: the choice becomes dark, and noon turns to
        // night although the desktop asks for light.
        dark->click();
        QCOMPARE(daypart.appearance(), AppearancePreference::dark);
        QCOMPARE(daypart.daypart(), DaypartId::night);
        // Changed elsewhere, the section shows it.
        daypart.setAppearance(AppearancePreference::followSystem);
        // This is the way back, from controller to section, without a click.
        QVERIFY(system->isChecked());
    }

    // A switch of look re-polishes every widget; check boxes and radio buttons, which the sheet
    // styles, must take the new text colour rather than keep the one of their first polish.
    void choiceLabelsFollowASwitchOfLook_data() {
        QTest::addColumn<DaypartId>("from");
        QTest::addColumn<DaypartId>("to");
        // Both directions are tried, because a stale colour could come from either look.
        QTest::newRow("light to dark") << DaypartId::midday << DaypartId::night;
        QTest::newRow("dark to light") << DaypartId::night << DaypartId::morning;
    }
    void choiceLabelsFollowASwitchOfLook() {
        QFETCH(DaypartId, from);
        QFETCH(DaypartId, to);
        QWidget root;
        auto* column = new QVBoxLayout(&root);
        auto* radio = new QRadioButton(QStringLiteral("For 1 hour"));
        auto* check = new QCheckBox(QStringLiteral("Keep in tray"));
        // The layout hands the parentless buttons to `root`, which then owns and deletes them.
        column->addWidget(radio);
        column->addWidget(check);
        applyTarvoTheme(&root, buildTarvoTheme(TarvoPalette::of(from)));
        root.show();
        // Waiting until the window is exposed makes sure the widgets were polished with the first
        // look. Otherwise the switch below could be their first polish and the test would show
        // nothing.
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        applyTarvoTheme(&root, buildTarvoTheme(TarvoPalette::of(to)));
        // The expected colour comes from a newly built theme of the target look, not from `root`,
        // so it cannot inherit a stale value.
        const QColor ink =
            buildTarvoTheme(TarvoPalette::of(to)).palette.color(QPalette::WindowText);
        QCOMPARE(radio->palette().color(QPalette::WindowText), ink);
        QCOMPARE(check->palette().color(QPalette::WindowText), ink);
    }
};

QTEST_MAIN(AppearanceTest)
#include "test_appearance.moc"
