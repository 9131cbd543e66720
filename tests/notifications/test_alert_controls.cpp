// What the user controls about alerts, on a notification server over a private session bus: Do
// not disturb (what it holds, when it ends, what a restart keeps), the escalation sound, the
// escalation alert's buttons and where they lead, and the settings section for them.

#include "native/notifications/alert_controls_binding.h"
#include "native/notifications/desktop_notification_service.h"
#include "native/notifications/do_not_disturb.h"
#include "platform/notifications/local_notifications.h"
#include "platform/preferences/preference_store.h"
#include "support/bus_round_trip.h"
#include "support/fake_timer_clock.h"
#include "support/private_bus.h"
#include "support/skip_or_fail.h"
#include "ui/settings/alert_controls_section.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <qcorotask.h>

using namespace tarvo;
using test::TestNotificationServer;

namespace {

// Places a test notification server and the app's DesktopNotificationService on one private bus,
// then checks what reaches the server and which callbacks its signals set off. Rig wires the parts
// together: alerts go from the service through the client to the server, while clicks and closes
// come back as signals. Time comes from a fake clock that starts at 09:00 on 14 December 2026, so
// hours of Do not disturb pass without waiting. Signals arrive asynchronously, so a test either
// polls for the expected effect or makes a bus round trip before it claims that nothing happened.
const QString serverName = QStringLiteral("org.freedesktop.Notifications");

// Local time in December 2026. The month is fixed, so a time past the 31st has to be written out
// as a full date.
QDateTime at(int day, int hour, int minute = 0) {
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute));
}

} // namespace

// The bus is started once and shared by the whole class, while servers, services and preference
// files are made anew for each test that needs them.
class AlertControlsTest : public QObject {
    Q_OBJECT
    test::PrivateBus bus_;

    // A server, our service on the bus and Do not disturb on a preference file of its own.
    struct Rig {
        QTemporaryDir dir;
        // Held by pointer so that a test can replace the server halfway through while the client
        // and service live on.
        std::unique_ptr<TestNotificationServer> server = std::make_unique<TestNotificationServer>();
        // Holds the place until rig() assigns the real connection, as QDBusConnection has no
        // default constructor.
        QDBusConnection clientBus{QString()};
        std::unique_ptr<platform::LocalNotifications> client;
        std::unique_ptr<platform::PreferenceStore> prefs;
        test::FakeTimerClock clock{at(14, 9)};
        std::unique_ptr<DoNotDisturb> dnd;
        // Declared after the objects it is given pointers to. Members are destroyed in reverse
        // order, so the service goes first, then Do not disturb, then the clock, preferences and
        // client. Moving it up would leave it with dangling pointers.
        std::unique_ptr<DesktopNotificationService> service;
        QStringList payloads;
        QStringList activations;
        QStringList acknowledged;

        QString prefsPath() const { return dir.filePath(QStringLiteral("tarvo.conf")); }
        // Blocks until the service has finished with the alert. The result is true when it was
        // shown and false when Do not disturb held it back.
        bool page() {
            return QCoro::waitFor(service->showWorkspaceAlert(QStringLiteral("Ada mentioned you"),
                                                              QStringLiteral("hi"), 7,
                                                              QStringLiteral("/~ops")));
        }
        // Without an id the alert stands for a summary of several escalations; with one it stands
        // for that escalation and can be acknowledged.
        bool escalation(const QString& escalationId = QString()) {
            return QCoro::waitFor(service->showEscalationAlertFor(
                escalationId, QStringLiteral("1 escalation"), QStringLiteral("Approve?"), 9001,
                QStringLiteral("tarvo://timeline")));
        }
    };

    // Builds the parts in dependency order, with the server answering on the bus before the client
    // exists. The rig lives on the heap because the callbacks keep its address, which must not
    // change when it is returned.
    std::unique_ptr<Rig> rig() {
        auto r = std::make_unique<Rig>();
        // QVERIFY returns without a value, so it cannot be used in a function that returns one; a
        // failed start ends the run instead.
        if (!r->server->serve(bus_.connect(QStringLiteral("server"))))
            qFatal("could not start the test notification server");
        r->clientBus = bus_.connect(QStringLiteral("client"));
        r->client = std::make_unique<platform::LocalNotifications>(r->clientBus);
        r->client->setCallTimeout(1000);
        r->prefs = std::make_unique<platform::PreferenceStore>(r->prefsPath());
        r->dnd = std::make_unique<DoNotDisturb>(r->prefs.get(), r->clock);
        r->service = std::make_unique<DesktopNotificationService>(r->client.get(), nullptr, nullptr,
                                                                  QString());
        // The service gets the same objects the tests change, so a choice set through dnd or prefs
        // is the one it goes by.
        r->service->useAlertSettings(r->dnd.get(), r->prefs.get());
        // A reference to the local unique_ptr would dangle after the return, so the callbacks
        // capture the plain pointer. They are stored inside the rig they point to.
        Rig* raw = r.get();
        r->service->onPayload = [raw](const QString& p) { raw->payloads << p; };
        r->service->onActivate = [raw](const QString& t) { raw->activations << t; };
        r->service->onAcknowledge = [raw](const QString& id) { raw->acknowledged << id; };
        return r;
    }

private Q_SLOTS:
    void initTestCase() {
        // Looked for first, so that a machine without the daemon gives a clear reason instead of a
        // failed start.
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            TARVO_SKIP("dbus-daemon is not installed");
        QVERIFY2(bus_.start(), qPrintable(bus_.error()));
    }

    // The choices travel as int, which spares the enum a meta-type declaration; endTime() casts
    // them back.
    void endTime_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("end");
        const int hour = int(DoNotDisturbChoice::Hour);
        const int tomorrow = int(DoNotDisturbChoice::Tomorrow);
        // One hour from 23:30 is 00:30 on the next date, so the end may fall on another day.
        QTest::newRow("an hour") << hour << at(14, 23, 30) << at(15, 0, 30);
        // "Tomorrow" means the next 08:00, not the next date: at 01:30 that is the same morning.
        QTest::newRow("after midnight: this morning") << tomorrow << at(15, 1, 30) << at(15, 8);
        QTest::newRow("a minute before eight") << tomorrow << at(14, 7, 59) << at(14, 8);
        // At exactly 08:00 the end moves on a day. Otherwise it would equal the current time and
        // be over at once.
        QTest::newRow("at eight: the next day") << tomorrow << at(14, 8) << at(15, 8);
        QTest::newRow("in the evening") << tomorrow << at(14, 21) << at(15, 8);
        QTest::newRow("across the month")
            << tomorrow << at(31, 22) << QDateTime(QDate(2027, 1, 1), QTime(8, 0));
    }

    void endTime() {
        QFETCH(int, choice);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, end);
        QCOMPARE(DoNotDisturb::endFor(DoNotDisturbChoice(choice), now), end);
    }

    // Pages and mentions wait it out; escalations do not. It ends by itself at its end time.
    void holdsWorkspaceAlertsUntilItEnds() {
        auto r = rig();
        // Counts the signals for the whole test, so a needless extra one while the hour runs would
        // show up below.
        QSignalSpy changed(r->dnd.get(), &DoNotDisturb::changed);
        QVERIFY(r->dnd->set(DoNotDisturbChoice::Hour));
        QCOMPARE(r->dnd->until(), std::optional<QDateTime>(at(14, 10)));

        // page() has waited for the outcome, so the empty list on the server means the alert was
        // held and not merely late.
        QVERIFY(!r->page());
        QVERIFY(r->server->notified.isEmpty());
        QVERIFY(r->escalation());
        QCOMPARE(r->server->notified.size(), 1);

        // The hour ends at 10:00. After 59 minutes it is 09:59 and alerts are still held; one more
        // minute reaches the end exactly, and that must already count as over.
        r->clock.run(59 * 60 * 1000);
        QVERIFY(r->dnd->isActive());
        QVERIFY(!r->page());
        r->clock.run(60 * 1000);
        QCOMPARE(r->dnd->choice(), DoNotDisturbChoice::Off);
        QCOMPARE(changed.size(), 2); // set, then ended
        // No timer may be left running once the period has ended.
        QCOMPARE(r->clock.activeTimers(), 0);
        QVERIFY(r->page());
        // The escalation and this page make two. The two pages refused earlier were dropped, not
        // queued for delivery at the end.
        QCOMPARE(r->server->notified.size(), 2);
        QCOMPARE(r->server->notified.last().summary, QStringLiteral("Ada mentioned you"));
    }

    // What the next start reads from the file: only an end still ahead, and never further
    // ahead than the choice reaches.
    void restartReadsTheFile_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<qint64>("closedForMs"); // from 09:00 to the restart
        QTest::addColumn<int>("choice");
        // The stored text is the choice's word, a space and the end in milliseconds since the
        // epoch.
        const auto ms = [](const QDateTime& t) { return QString::number(t.toMSecsSinceEpoch()); };
        const int off = int(DoNotDisturbChoice::Off);
        // Back at 09:30 with 30 minutes left of the hour, so the choice still holds.
        QTest::newRow("an hour, back in 30 min")
            << QStringLiteral("hour ") + ms(at(14, 10)) << qint64(30 * 60 * 1000)
            << int(DoNotDisturbChoice::Hour);
        // Fourteen hours after 09:00 it is 23:00, nine hours short of the end at 08:00.
        QTest::newRow("until tomorrow, back at night")
            << QStringLiteral("tomorrow ") + ms(at(15, 8)) << qint64(14 * 3600 * 1000)
            << int(DoNotDisturbChoice::Tomorrow);
        QTest::newRow("ended while closed")
            << QStringLiteral("hour ") + ms(at(14, 10)) << qint64(2 * 3600 * 1000) << off;
        // The clock went back a day: an hour's end now lies 25 hours ahead.
        QTest::newRow("an hour, clock went back")
            << QStringLiteral("hour ") + ms(at(15, 10)) << qint64(0) << off;
        // The stored end is 47 hours ahead, but at 09:00 on the 14th "tomorrow" reaches no further
        // than 08:00 on the 15th, so the entry is refused.
        QTest::newRow("until tomorrow, clock went back")
            << QStringLiteral("tomorrow ") + ms(at(16, 8)) << qint64(0) << off;
        QTest::newRow("unknown choice")
            << QStringLiteral("forever ") + ms(at(14, 10)) << qint64(0) << off;
        QTest::newRow("no end") << QStringLiteral("hour") << qint64(0) << off;
    }

    void restartReadsTheFile() {
        QFETCH(QString, stored);
        QFETCH(qint64, closedForMs);
        QFETCH(int, choice);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tarvo.conf"));
        // A temporary store writes the value and a second one on the same path is opened below, so
        // the choice can reach DoNotDisturb through the file alone, as after a restart.
        QVERIFY(platform::PreferenceStore(path).setString(DoNotDisturb::key, stored));
        test::FakeTimerClock clock(at(14, 9));
        // Time moves before DoNotDisturb exists, so no timer can fire and the end has to be judged
        // from the clock at construction.
        clock.advanceMs(closedForMs);
        platform::PreferenceStore prefs(path);
        DoNotDisturb dnd(&prefs, clock);
        QCOMPARE(dnd.choice(), DoNotDisturbChoice(choice));
        // Holding, it still ends by itself.
        QCOMPARE(clock.activeTimers(), choice == int(DoNotDisturbChoice::Off) ? 0 : 1);
        if (dnd.isActive()) {
            // 25 hours is longer than either holding row has left: 30 minutes for the hour and
            // nine hours for tomorrow.
            clock.run(25 * 3600 * 1000);
            QVERIFY(!dnd.isActive());
        }
    }

    void escalationSound_data() {
        QTest::addColumn<int>("setting"); // -1: never set
        QTest::addColumn<bool>("sound");
        QTest::newRow("by default") << -1 << true;
        QTest::newRow("on") << 1 << true;
        QTest::newRow("off") << 0 << false;
    }

    void escalationSound() {
        QFETCH(int, setting);
        QFETCH(bool, sound);
        auto r = rig();
        // With -1 the key stays unwritten, which tests the default separately from a stored true.
        // The write comes after the service was built, so the service has to take up a later
        // change.
        if (setting >= 0)
            QVERIFY(
                r->prefs->setBool(DesktopNotificationService::escalationSoundKey, setting == 1));
        QVERIFY(r->escalation());
        QVERIFY(r->page());
        const QVariantMap escalation = r->server->notified[0].hints;
        // With sound off the hint may be absent, since a missing key reads as an empty string.
        // Leaving the name out is not enough, because a server may play a sound of its own;
        // suppress-sound tells it not to.
        QCOMPARE(escalation.value(QStringLiteral("sound-name")).toString(),
                 sound ? QStringLiteral("message-new-instant") : QString());
        QCOMPARE(escalation.value(QStringLiteral("suppress-sound")).toBool(), !sound);
        // An ordinary alert asks for no sound of its own.
        QVERIFY(!r->server->notified[1].hints.contains(QStringLiteral("sound-name")));
    }

    // Buttons only for a server that shows them; "Acknowledge" only for an alert that stands for
    // one escalation; a workspace alert has none.
    void escalationButtons_data() {
        // Actions form one flat list of key and label pairs, in the order the server receives
        // them, so both the order and the pairing are compared.
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("escalationId");
        QTest::addColumn<QStringList>("actions");
        const QStringList withActions{QStringLiteral("actions"), QStringLiteral("body")};
        // "default" is the key for a click on the notification itself. It is expected even from a
        // server that announces no actions, so an alert can still be opened.
        const QStringList click{QStringLiteral("default"), QStringLiteral("Open")};
        const QStringList open{QStringLiteral("open"), QStringLiteral("Open")};
        const QStringList acknowledge{QStringLiteral("acknowledge"), QStringLiteral("Acknowledge")};
        QTest::newRow("one escalation") << withActions << "esc-1" << click + open + acknowledge;
        QTest::newRow("a summary of several") << withActions << "" << click + open;
        QTest::newRow("server without actions")
            << QStringList{QStringLiteral("body")} << "esc-1" << click;
        QTest::newRow("server without capabilities") << QStringList{} << "esc-1" << click;
    }

    void escalationButtons() {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, escalationId);
        QFETCH(QStringList, actions);
        auto r = rig();
        r->server->capabilities = capabilities;
        QVERIFY(r->escalation(escalationId));
        QCOMPARE(r->server->notified.last().actions, actions);
        // The workspace alert goes to the same server, so even one that supports buttons gets just
        // the click action.
        QVERIFY(r->page());
        QCOMPARE(r->server->notified.last().actions,
                 (QStringList{QStringLiteral("default"), QStringLiteral("Open")}));
    }

    // "Acknowledge" hands over the escalation and activates nothing; "Open" is a click.
    void buttonsLeadWhereTheySay() {
        auto r = rig();
        QVERIFY(r->escalation(QStringLiteral("esc-1")));
        const quint32 id = r->server->notified.last().id;
        // The token belongs to the click that follows it. It is sent here so that the later "open"
        // can show whether it was wrongly kept.
        r->server->sendActivationToken(id, QStringLiteral("tok-1"));
        r->server->invokeAction(id, QStringLiteral("acknowledge"));
        QTRY_COMPARE(r->acknowledged, QStringList{QStringLiteral("esc-1")});
        // The acknowledgement has arrived, but something else might still be on its way. A round
        // trip on the client's connection lets earlier signals land before the lists are checked
        // for being empty.
        QVERIFY(test::roundTrip(r->clientBus, serverName));
        QVERIFY(r->activations.isEmpty());
        QVERIFY(r->payloads.isEmpty());

        r->server->invokeAction(id, QStringLiteral("open"));
        // "open" has to deliver the same payload a click on the alert would, and it activates with
        // an empty token because none was sent for it.
        QTRY_COMPARE(r->payloads, QStringList{QStringLiteral("tarvo://timeline")});
        // The token of the acknowledged click was not kept for this one.
        QCOMPARE(r->activations, QStringList{QString()});
        QCOMPARE(r->acknowledged.size(), 1);

        // A summary has nothing to acknowledge, whatever the server sends.
        QVERIFY(r->escalation());
        // This alert was raised without an id and offers no such button, yet the signal is sent
        // anyway. The count staying at 1 shows that the service checks its own record of the
        // alert.
        r->server->invokeAction(r->server->notified.last().id, QStringLiteral("acknowledge"));
        QVERIFY(test::roundTrip(r->clientBus, serverName));
        QCOMPARE(r->acknowledged.size(), 1);
    }

    // A server started since ours numbers from the start again: its signals about "our" ids
    // are about its own notifications, and so is a replacement of one.
    void aRestartedServerIsAnotherServer() {
        auto r = rig();
        QVERIFY(r->escalation(QStringLiteral("esc-1")));
        const quint32 id = r->server->notified.last().id;
        // The assignment destroys the old server before the new one takes the name over its own
        // connection. The client sees the same service name with another owner behind it.
        r->server = std::make_unique<TestNotificationServer>();
        QVERIFY(r->server->serve(bus_.connect(QStringLiteral("server-again"))));
        // Click, acknowledgement and close all use the id the old server gave out, and none of
        // them may be taken as being about our alert.
        r->server->invokeAction(id, QStringLiteral("default"));
        r->server->invokeAction(id, QStringLiteral("acknowledge"));
        r->server->close(id);
        QVERIFY(test::roundTrip(r->clientBus, serverName));
        QVERIFY(r->payloads.isEmpty());
        QVERIFY(r->acknowledged.isEmpty());
        // Raised again, it is a new alert: the id it had names another one on this server.
        QVERIFY(r->escalation(QStringLiteral("esc-1")));
        // A replaces id of 0 asks the server for a new notification; any other value could
        // overwrite one that belongs to someone else.
        QCOMPARE(r->server->notified.last().replacesId, 0u);
    }

    // The section shows what the owner holds, follows it, and is worked by keyboard.
    void settingsSection() {
        auto r = rig();
        AlertControlsSection* section = createAlertControls(r->dnd.get(), r->prefs.get(), nullptr);
        // The section is created without a parent, so the test owns it. Declared after the rig, it
        // is destroyed before the settings objects it was given.
        const std::unique_ptr<QWidget> window(section);
        const auto radio = [section](const char* name) {
            return section->findChild<QRadioButton*>(QStringLiteral("tarvo.settings.alerts.dnd.") +
                                                     QLatin1String(name));
        };
        auto* sound = section->findChild<QCheckBox*>(QStringLiteral("tarvo.settings.alerts.sound"));
        auto* state = section->findChild<QLabel*>(QStringLiteral("tarvo.settings.alerts.state"));
        // findChild gives null for a name that is missing, so everything is checked here before
        // the pointers are used.
        QVERIFY(radio("hour") && radio("tomorrow") && radio("off") && sound && state);
        for (QWidget* control :
             {static_cast<QWidget*>(radio("hour")), static_cast<QWidget*>(radio("tomorrow")),
              static_cast<QWidget*>(radio("off")), static_cast<QWidget*>(sound)}) {
            QVERIFY(!control->accessibleName().isEmpty());
            // The policy is a set of flags; testing this bit asks whether Tab can reach the
            // control, whether or not a click focuses it too.
            QVERIFY(control->focusPolicy() & Qt::TabFocus);
        }
        QCOMPARE(section->findChild<QLabel*>(QStringLiteral("tarvo.settings.alerts.escalations"))
                     ->text(),
                 QStringLiteral("Escalations still alert you."));
        QVERIFY(radio("off")->isChecked());
        QVERIFY(sound->isChecked());

        radio("hour")->click();
        QCOMPARE(r->dnd->choice(), DoNotDisturbChoice::Hour);
        // The fake clock stands at 09:00, so the hour ends at 10:00. The time is formatted with
        // the current locale, so the check holds for both 12 and 24 hour styles.
        QVERIFY(state->text().contains(QLocale().toString(QTime(10, 0), QLocale::ShortFormat)));
        // By keyboard: the arrow moves the choice, as it does in any group of choices.
        section->show();
        section->activateWindow();
        // Keyboard focus goes to the active window, so the key press below has to wait for the
        // activation.
        QVERIFY(QTest::qWaitForWindowActive(section));
        radio("hour")->setFocus();
        // Down goes from "hour" to "tomorrow", so the order of the buttons in the group matters
        // here.
        QTest::keyClick(radio("hour"), Qt::Key_Down);
        QCOMPARE(r->dnd->choice(), DoNotDisturbChoice::Tomorrow);
        // Changed elsewhere (the tray), or ended: the section follows.
        QVERIFY(r->dnd->set(DoNotDisturbChoice::Off));
        QVERIFY(radio("off")->isChecked());
        QVERIFY(r->dnd->set(DoNotDisturbChoice::Hour));
        r->clock.run(3600 * 1000);
        QVERIFY(radio("off")->isChecked());

        sound->click();
        // The sound starts out on, so one click stores false. Comparing with an optional tells a
        // stored false from a key that was never written.
        QCOMPARE(r->prefs->getBool(DesktopNotificationService::escalationSoundKey),
                 std::optional<bool>(false));
        QVERIFY(!sound->isChecked());
    }

    // A choice that cannot be saved changes nothing, and the section says so.
    void unsavedChoiceChangesNothing() {
        QTemporaryDir dir;
        // An ordinary file stands where the preference path needs a directory, so saving fails.
        // Unlike removed write permission, this also stops a process running as root.
        QFile blocker(dir.filePath(QStringLiteral("not-a-dir")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        platform::PreferenceStore prefs(blocker.fileName() + QStringLiteral("/tarvo.conf"));
        test::FakeTimerClock clock(at(14, 9));
        DoNotDisturb dnd(&prefs, clock);
        AlertControlsSection* section = createAlertControls(&dnd, &prefs, nullptr);
        const std::unique_ptr<QWidget> window(section);
        auto* hour =
            section->findChild<QRadioButton*>(QStringLiteral("tarvo.settings.alerts.dnd.hour"));
        hour->click();
        QCOMPARE(dnd.choice(), DoNotDisturbChoice::Off);
        // A click checks a radio button by itself, so the section has to put the old choice back
        // after the save fails.
        QVERIFY(!hour->isChecked());
        // The section is never shown in this test, so isVisible() would be false in any case.
        // isHidden() tells whether the label itself was hidden.
        QVERIFY(!section->findChild<QLabel*>(QStringLiteral("tarvo.settings.alerts.problem"))
                     ->isHidden());
    }
};

// The settings section is made of widgets, so this needs the full application object and a display
// platform, which a core application would not give.
QTEST_MAIN(AlertControlsTest)
#include "test_alert_controls.moc"
