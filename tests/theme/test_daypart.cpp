/*
 * Follows a day part from its inputs to the screen: the clock rule and the stored preference feed
 * a controller, and the picker, title bar, card and atmosphere read from it. Each test builds a
 * fake clock, passes it to a controller, and then either checks the state at once or lets the
 * event loop run ticks. The clock is declared before the controller because later changes to it
 * must reach the controller. Tests that store a choice share one settings file in a temporary
 * directory, which is renewed before every test.
 */
#include "platform/preferences/preference_store.h"
#include "support/fake_clock.h"
#include "theme/daypart.h"
#include "theme/daypart_control.h"
#include "theme/daypart_controller.h"
#include "theme/tarvo_atmosphere.h"
#include "theme/tarvo_hairline_card.h"
#include "theme/tarvo_title_bar.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

// QtTest keeps table cells as QVariant, so both enums must be registered as metatypes before
// addColumn and QFETCH can carry them.
Q_DECLARE_METATYPE(tarvo::DaypartId)
Q_DECLARE_METATYPE(tarvo::DaypartPreference)

using namespace tarvo;
using namespace std::chrono_literals;

namespace {

// The date is fixed, so results depend only on the hour and minute passed in.
QDateTime at(int hour, int minute) {
    return QDateTime(QDate(2026, 12, 14), QTime(hour, minute), Qt::LocalTime);
}

// One instance can filter several widgets at once, and its count is then the sum over all of them.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false passes the event on. Returning true would swallow the paint and change
        // what is being measured.
        return false;
    }
};

} // namespace

class DaypartTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before every test function and every data row, so a value stored by one
    // row cannot leak into the next. Replacing the pointer deletes the previous directory with its
    // files.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }

    // Rows come in pairs around each switch, and the starting minute belongs to the new part:
    // 10:59 is still morning, 11:00 is midday. Night wraps over midnight, from 20:00 to 04:59.
    void clockRuleAtBoundaries_data() {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<DaypartId>("expected");
        QTest::newRow("00:00") << 0 << 0 << DaypartId::night;
        QTest::newRow("04:59") << 4 << 59 << DaypartId::night;
        QTest::newRow("05:00") << 5 << 0 << DaypartId::morning;
        QTest::newRow("10:59") << 10 << 59 << DaypartId::morning;
        QTest::newRow("11:00") << 11 << 0 << DaypartId::midday;
        QTest::newRow("14:59") << 14 << 59 << DaypartId::midday;
        QTest::newRow("15:00") << 15 << 0 << DaypartId::afternoon;
        QTest::newRow("19:59") << 19 << 59 << DaypartId::afternoon;
        QTest::newRow("20:00") << 20 << 0 << DaypartId::night;
        QTest::newRow("23:59") << 23 << 59 << DaypartId::night;
    }
    void clockRuleAtBoundaries() {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(DaypartId, expected);
        QCOMPARE(resolveDaypart(DaypartPreference::auto_, at(hour, minute)), expected);

        test::FakeClock clock(at(hour, minute));
        // With no store and no start(), the controller must already have the clock's part after
        // construction.
        DaypartController controller(nullptr, clock);
        QCOMPARE(controller.daypart(), expected);
        // Addresses are compared, not colours: each part has one shared palette object, and other
        // code detects a change by comparing pointers.
        QCOMPARE(&controller.palette(), &TarvoPalette::of(expected));
    }

    void metaTexts() {
        QCOMPARE(daypartMeta(DaypartId::night).hours, QStringLiteral("20:00 \u2013 5:00"));
        QCOMPARE(daypartMeta(DaypartId::morning).mood,
                 QStringLiteral("Clear light, soft contrast \u2014 ease into the day."));
        QVERIFY(TarvoPalette::night().isDark());
        for (DaypartId id : {DaypartId::morning, DaypartId::midday, DaypartId::afternoon})
            QVERIFY(!TarvoPalette::of(id).isDark());
    }

    // Stored words match exactly. A different case, a leading space or an unknown word falls back
    // to auto_, which at 12:00 gives midday.
    void storedTextIsRead_data() {
        QTest::addColumn<QString>("stored"); // a null string: nothing stored
        QTest::addColumn<DaypartPreference>("expected");
        QTest::addColumn<DaypartId>("daypart"); // at 12:00
        QTest::newRow("missing") << QString() << DaypartPreference::auto_ << DaypartId::midday;
        QTest::newRow("auto") << "auto" << DaypartPreference::auto_ << DaypartId::midday;
        QTest::newRow("night") << "night" << DaypartPreference::night << DaypartId::night;
        QTest::newRow("morning") << "morning" << DaypartPreference::morning << DaypartId::morning;
        QTest::newRow("Night") << "Night" << DaypartPreference::auto_ << DaypartId::midday;
        QTest::newRow("evening") << "evening" << DaypartPreference::auto_ << DaypartId::midday;
        QTest::newRow("padded") << " night" << DaypartPreference::auto_ << DaypartId::midday;
    }
    void storedTextIsRead() {
        QFETCH(QString, stored);
        QFETCH(DaypartPreference, expected);
        QFETCH(DaypartId, daypart);
        platform::PreferenceStore store(path());
        // Only a null string skips the write, so the "missing" row runs against a store without
        // the key.
        if (!stored.isNull())
            QVERIFY(
                store.setString(QString::fromLatin1(DaypartController::kPreferenceKey), stored));

        test::FakeClock clock(at(12, 0));
        DaypartController controller(&store, clock);
        QCOMPARE(controller.daypart(), DaypartId::midday); // the clock's part until loaded
        // start() loads the stored preference before it returns, so the next checks need no event
        // loop.
        controller.start();
        QCOMPARE(controller.preference(), expected);
        QCOMPARE(controller.daypart(), daypart);
    }

    void choiceIsStoredAndRestored_data() {
        QTest::addColumn<DaypartPreference>("choice");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Auto") << DaypartPreference::auto_ << "auto";
        QTest::newRow("AM") << DaypartPreference::morning << "morning";
        QTest::newRow("Noon") << DaypartPreference::midday << "midday";
        QTest::newRow("PM") << DaypartPreference::afternoon << "afternoon";
        QTest::newRow("Eve") << DaypartPreference::night << "night";
    }
    void choiceIsStoredAndRestored() {
        QFETCH(DaypartPreference, choice);
        QFETCH(QString, stored);
        // At 21:00 the clock's part is night, so the "Auto" row must restore to night although the
        // file began with "morning".
        test::FakeClock clock(at(21, 0));
        {
            // The inner scope destroys the first store and controller before the file is opened
            // again, so the restored choice has to come from disk.
            platform::PreferenceStore store(path());
            // Start pinned elsewhere so that "Auto" is a real change.
            QVERIFY(store.setString(QString::fromLatin1(DaypartController::kPreferenceKey),
                                    QStringLiteral("morning")));
            DaypartController controller(&store, clock);
            controller.start();
            TarvoDaypartControl control(&controller);
            QSignalSpy changed(&controller, &DaypartController::changed);
            // The chip index is the enum's numeric value, so reordering either the chips or
            // DaypartPreference breaks this click.
            QTest::mouseClick(&control, Qt::LeftButton, {},
                              control.chipRect(static_cast<int>(choice)).center().toPoint());
            QCOMPARE(changed.count(), 1);
            QCOMPARE(controller.preference(), choice);
        }
        platform::PreferenceStore reread(path());
        QCOMPARE(reread.getString(QString::fromLatin1(DaypartController::kPreferenceKey)), stored);
        DaypartController restored(&reread, clock);
        restored.start();
        QCOMPARE(restored.preference(), choice);
        QCOMPARE(restored.daypart(), resolveDaypart(choice, clock.now()));
    }

    void tappingTheSelectedChipStoresAgain() {
        platform::PreferenceStore store(path());
        test::FakeClock clock(at(12, 0));
        DaypartController controller(&store, clock);
        controller.start();
        TarvoDaypartControl control(&controller);
        control.choose(DaypartPreference::night);
        // The key is removed without telling the controller, which still holds night. Only a real
        // second write can bring it back, so a shortcut for an unchanged choice would fail here.
        QVERIFY(store.remove(QString::fromLatin1(DaypartController::kPreferenceKey)));
        QSignalSpy changed(&controller, &DaypartController::changed);
        control.choose(DaypartPreference::night);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(store.getString(QString::fromLatin1(DaypartController::kPreferenceKey)),
                 QStringLiteral("night"));
    }

    void failedWriteKeepsChoiceForSession() {
        // The store's directory is a plain file: nothing can be written below it.
        QFile blocker(dir_->filePath(QStringLiteral("blocker")));
        // Opening for writing creates the empty file; its content does not matter.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        platform::PreferenceStore store(dir_->filePath(QStringLiteral("blocker/tarvo.conf")));
        test::FakeClock clock(at(9, 0));
        DaypartController controller(&store, clock);
        controller.start();
        // The choice takes effect in memory whatever happens to the write. At 9:00 the clock alone
        // would give morning, so night proves that the choice was kept.
        controller.setPreference(DaypartPreference::night);
        QCOMPARE(controller.preference(), DaypartPreference::night);
        QCOMPARE(controller.daypart(), DaypartId::night);
    }

    void timerSwitchesPartAndNotifiesEveryTick() {
        test::FakeClock clock(at(10, 59));
        DaypartController controller(nullptr, clock);
        QCOMPARE(controller.tickInterval(), 60s);
        // Shortened from the default 60 s before start(), so that the test sees several ticks
        // quickly.
        controller.setTickInterval(20ms);
        controller.start();
        QVERIFY(controller.isTicking());
        QCOMPARE(controller.daypart(), DaypartId::morning);

        // Unchanged ticks still notify: the picker must redraw after every one.
        QSignalSpy changed(&controller, &DaypartController::changed);
        QTRY_VERIFY(changed.count() >= 2);
        QCOMPARE(controller.daypart(), DaypartId::morning);

        // Moving the clock notifies nobody; the next tick reads the new time and switches the
        // part.
        clock.set(at(11, 0));
        QTRY_COMPARE(controller.daypart(), DaypartId::midday);

        controller.dispose();
        QVERIFY(!controller.isTicking());
    }

    // An idle window gets a tick a minute: only a new day part, or a new choice in the picker,
    // may restyle or repaint it.
    void ticksThatKeepTheDaypartChangeNothingShown() {
        test::FakeClock clock(at(9, 0));
        DaypartController controller(nullptr, clock);
        controller.setTickInterval(10ms);
        controller.start();

        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* picker = new TarvoDaypartControl(&controller);
        column->addWidget(picker);
        column->addWidget(new TarvoTitleBar(&controller));
        column->addWidget(new TarvoHairlineCard(&controller));
        column->addWidget(new TarvoAtmosphere(&controller), 1);
        window.resize(480, 360);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PaintCounter counter;
        // The filter goes on after the window is exposed, so the first paints are not counted.
        // Only children are watched, not the window itself.
        for (QWidget* child : window.findChildren<QWidget*>())
            child->installEventFilter(&counter);

        QSignalSpy changed(&controller, &DaypartController::changed);
        QSignalSpy look(&controller, &DaypartController::lookChanged);
        QTRY_VERIFY(changed.count() >= 3);
        // Repaints are queued as events, so one requested by the last tick has to be delivered
        // before the count means anything.
        QCoreApplication::processEvents();
        QCOMPARE(look.count(), 0);
        QCOMPARE(counter.paints, 0);

        // A new day part repaints.
        controller.setPreference(DaypartPreference::night);
        QCOMPARE(look.count(), 1);
        QTRY_VERIFY(counter.paints > 0);
        // At 9:00 auto_ resolves to morning, so leaving night is a second change of look.
        controller.setPreference(DaypartPreference::auto_);
        QCOMPARE(look.count(), 2);
        // Another choice with the same day part: only the picker redraws.
        QCoreApplication::processEvents();
        counter.paints = 0;
        PaintCounter pickerPaints;
        picker->installEventFilter(&pickerPaints);
        // Auto already showed morning, so pinning morning changes the preference but not the part,
        // and lookChanged stays at 2.
        controller.setPreference(DaypartPreference::morning);
        QCOMPARE(look.count(), 2);
        QTRY_VERIFY(pickerPaints.paints > 0);
        // The shared counter includes the picker's paints, so equal totals mean that no other
        // child was painted.
        QCOMPARE(counter.paints, pickerPaints.paints);
    }

    void pinnedPartIgnoresClockAcrossTicks() {
        test::FakeClock clock(at(12, 0));
        DaypartController controller(nullptr, clock);
        controller.setTickInterval(10ms);
        controller.start();
        controller.setPreference(DaypartPreference::night);
        QSignalSpy changed(&controller, &DaypartController::changed);
        // Under auto_ 16:00 would mean afternoon; three ticks give the controller ample chance to
        // switch wrongly.
        clock.set(at(16, 0));
        QTRY_VERIFY(changed.count() >= 3);
        QCOMPARE(controller.daypart(), DaypartId::night);
    }

    // With a null controller the palette comes from the system clock, and it is the same shared
    // object that a controller would return.
    void paletteWithoutControllerFollowsClock() {
        QCOMPARE(&tarvoPalette(nullptr),
                 &TarvoPalette::of(daypartForHour(QTime::currentTime().hour())));
    }

    // A picker with nothing to control hides itself and collapses to zero size, so a layout leaves
    // no gap for it.
    void controlWithoutControllerTakesNoSpace() {
        TarvoDaypartControl control(nullptr);
        QVERIFY(control.isHidden());
        QCOMPARE(control.sizeHint(), QSize(0, 0));
        QCOMPARE(control.size(), QSize(0, 0));
    }

    // The status joins the part's name and its hours with a middle dot, and follows a new
    // preference immediately.
    void controlShowsCurrentPart() {
        test::FakeClock clock(at(22, 0));
        DaypartController controller(nullptr, clock);
        controller.start();
        TarvoDaypartControl control(&controller);
        QCOMPARE(control.statusText(), QStringLiteral("Night \u00b7 20:00 \u2013 5:00"));
        controller.setPreference(DaypartPreference::morning);
        QCOMPARE(control.statusText(), QStringLiteral("Morning \u00b7 5:00 \u2013 11:00"));
    }

private:
    // Every store a test opens on this path reads and writes the same file, which is how a restart
    // is imitated.
    QString path() const { return dir_->filePath(QStringLiteral("tarvo.conf")); }
    std::unique_ptr<QTemporaryDir> dir_;
};

// Supplies main() with the application object that widgets need. The .moc include must follow the
// class, because Q_OBJECT is used inside a source file.
QTEST_MAIN(DaypartTest)
#include "test_daypart.moc"
