/*
 * Checks how an address and a text become an AppleScript, how osascript's outcome becomes a result
 * map, and how the answer about automation permission is kept. The runner is the real one; a
 * FakeOsascript object stands in for the program it starts, with a mode that sets the behaviour
 * and a record of the scripts it was given. A test therefore creates the fake first, sets its
 * mode, calls the sender, then compares the map and the number of scripts run. Two tests change
 * PATH for the whole process instead, to make osascript impossible to find.
 */
#include "fake_osascript.h"
#include "imessage/apple_script_runner.h"
#include "imessage/imessage_sender.h"

#include <QtTest>
#include <thread>
#include <vector>

using tarvo::engine::Value;
using tarvo::host::IMessageSender;
using tarvo::host::OsascriptRunner;

class IMessageSenderTest : public QObject {
    Q_OBJECT

private:
    // QtTest runs the test functions on one object, so they share this sender. A sender keeps its
    // automation answer, so tests that depend on a particular answer build their own.
    IMessageSender sender_{std::make_shared<OsascriptRunner>()};

private Q_SLOTS:
    void buildsBothTemplatesWithEscaping() {
        using Style = IMessageSender::ScriptStyle;
        // Quotes and backslashes both gain a backslash, and backslashes have to be handled first.
        // In the other order the backslash added before each quote would itself be doubled, and
        // the quote would end the AppleScript string early.
        QCOMPARE(IMessageSender::sendScript(QStringLiteral("+1555"),
                                            QStringLiteral("say \"hi\" \\o/"), Style::Participant),
                 QStringLiteral("tell application \"Messages\"\n"
                                "  set targetService to 1st account whose service type = iMessage\n"
                                "  set targetBuddy to participant \"+1555\" of targetService\n"
                                "  send \"say \\\"hi\\\" \\\\o/\" to targetBuddy\n"
                                "end tell"));
        // The address goes through the same escaping as the body: a"b arrives as a\"b.
        QCOMPARE(
            IMessageSender::sendScript(QStringLiteral("a\"b"), QStringLiteral("x"), Style::Buddy),
            QStringLiteral("tell application \"Messages\"\n"
                           "  set svc to first service whose service type is iMessage\n"
                           "  send \"x\" to buddy \"a\\\"b\" of svc\n"
                           "end tell"));
    }

    void rejectsBeforeSending_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("error");
        // Two spaces count as no address, so blankness is judged after trimming. The next row does
        // the same for a body of spaces, newline and tab.
        QTest::newRow("no address") << "  "
                                    << "hi"
                                    << "Address required";
        QTest::newRow("no body") << "+15551234567"
                                 << " \n\t"
                                 << "Message body required";
        QTest::newRow("both missing: address first") << ""
                                                     << ""
                                                     << "Address required";
        // The limit is inclusive: 1501 characters are refused here, while sendsThroughOsascript
        // gets exactly 1500 through.
        QTest::newRow("1501 characters")
            << "+15551234567" << QString(1501, QLatin1Char('x')) << "body too long (max 1500)";
    }
    void rejectsBeforeSending() {
        QFETCH(QString, address);
        QFETCH(QString, body);
        QFETCH(QString, error);
        FakeOsascript fake;
        const Value::Map result = sender_.send(address, body);
        // The whole map is compared, so a rejected send must not carry an address key. A send that
        // fails in the script does carry one, as reportsTheScriptingError expects.
        QCOMPARE(result,
                 (Value::Map{{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}}));
        QVERIFY(fake.scripts().isEmpty());
    }

    void sendsThroughOsascript() {
        FakeOsascript fake;
        // 1500 characters once trimmed, with a quote and a backslash that must arrive intact.
        const QString body = QStringLiteral("  \"quoted\" C:\\path ") + QString(1500 - 17, u'y') +
                             QStringLiteral("\n");
        // The raw body has 1503 characters: 2 spaces, 17 of text, 1483 times y and a newline. It
        // passes because the length is taken after trimming. The ten digits of the address gain
        // the prefix +1.
        const Value::Map result = sender_.send(QStringLiteral("(555) 123-4567"), body);
        QCOMPARE(result, (Value::Map{{QStringLiteral("ok"), true},
                                     {QStringLiteral("address"), QStringLiteral("+15551234567")},
                                     {QStringLiteral("method"), QStringLiteral("apple-script")},
                                     {QStringLiteral("result"), QStringLiteral("sent")}}));
        const QStringList scripts = fake.scripts();
        // One script means that a successful first template ends the send; running the second as
        // well would deliver the message twice.
        QCOMPARE(scripts.size(), 1);
        QVERIFY(scripts[0].contains(QStringLiteral("participant \"+15551234567\"")));
        // The quote that opens the string is followed directly by the escaped quote of the text,
        // so the two leading spaces were removed from what is sent and not just from what is
        // counted.
        QVERIFY(scripts[0].contains(QStringLiteral("send \"\\\"quoted\\\" C:\\\\path yyy")));
    }

    void fallsBackToTheBuddyTemplate() {
        FakeOsascript fake;
        fake.setMode("first-fails");
        const Value::Map result =
            sender_.send(QStringLiteral("ann@example.com"), QStringLiteral("hello"));
        QCOMPARE(result.value(QStringLiteral("ok")), Value(true));
        QCOMPARE(result.value(QStringLiteral("result")), Value("done"));
        const QStringList scripts = fake.scripts();
        // The failed participant script and the buddy script that follows it. The mail address is
        // used as given, without the changes a phone number gets.
        QCOMPARE(scripts.size(), 2);
        QVERIFY(scripts[1].contains(QStringLiteral("to buddy \"ann@example.com\" of svc")));
    }

    void reportsTheScriptingError() {
        FakeOsascript fake;
        fake.setMode("denied");
        QCOMPARE(
            sender_.send(QStringLiteral("+15551234567"), QStringLiteral("hi")),
            (Value::Map{{QStringLiteral("ok"), false},
                        {QStringLiteral("address"), QStringLiteral("+15551234567")},
                        {QStringLiteral("error"),
                         QStringLiteral("Not authorized to send Apple events to Messages.")}}));
        // The mode can change on a living fake and applies to the scripts run after that.
        fake.setMode("silent");
        QCOMPARE(sender_.send(QStringLiteral("+15551234567"), QStringLiteral("hi"))
                     .value(QStringLiteral("error")),
                 Value("Messages.app did not accept the send"));
    }

    void withoutOsascriptTheErrorIsClear() {
        const QByteArray path = qgetenv("PATH");
        // A directory that does not exist hides osascript even on a Mac that has it. PATH is put
        // back before the first comparison, because a failing QCOMPARE returns at once and would
        // leave the later tests without it.
        qputenv("PATH", QDir::tempPath().toUtf8() + "/no-such-dir");
        const Value::Map result =
            sender_.send(QStringLiteral("+15551234567"), QStringLiteral("hi"));
        const Value::Map automation = sender_.automationStatus();
        qputenv("PATH", path);
        QCOMPARE(result.value(QStringLiteral("error")),
                 Value("Sending needs osascript, which this computer does not have. Reading "
                       "messages works without it."));
        // A question that could not be asked is unknown, not denied, yet it still must not count
        // as granted.
        QCOMPARE(automation.value(QStringLiteral("status")), Value("unknown"));
        QCOMPARE(automation.value(QStringLiteral("granted")), Value(false));
    }

    void mapsTheAutomationStatus_data() {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("code");
        QTest::newRow("granted") << QByteArray("ok") << "granted" << 0;
        QTest::newRow("denied") << QByteArray("denied") << "denied" << -1743;
        QTest::newRow("not determined") << QByteArray("undetermined") << "notDetermined" << -1744;
        // A code without a status of its own becomes unknown, but the number itself is still
        // passed on in the map.
        QTest::newRow("other") << QByteArray("silent") << "unknown" << -600;
    }
    void mapsTheAutomationStatus() {
        QFETCH(QByteArray, mode);
        QFETCH(QString, status);
        QFETCH(int, code);
        FakeOsascript fake;
        fake.setMode(mode.constData());
        // A fresh sender: each one keeps the first answer it got.
        const IMessageSender sender(std::make_shared<OsascriptRunner>());
        const Value::Map map = sender.automationStatus();
        QCOMPARE(map.value(QStringLiteral("status")), Value(status));
        QCOMPARE(map.value(QStringLiteral("code")), Value(code));
        // Granted has to agree with the code: 0 gives true, and -1743, -1744 and -600 give false.
        QCOMPARE(map.value(QStringLiteral("granted")), Value(code == 0));
    }

    // The question may put a consent prompt in front of the user: ask it once per sender.
    void asksForAutomationOnce() {
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QDir::tempPath().toUtf8() + "/no-such-dir");
        const IMessageSender sender(std::make_shared<OsascriptRunner>());
        // This unknown must not be kept. If it were, the sender would still report it below, once
        // osascript can be found.
        QCOMPARE(sender.automationStatus().value(QStringLiteral("status")), Value("unknown"));
        qputenv("PATH", path);

        // osascript appeared: asked now, once, even by several threads at the same moment.
        FakeOsascript fake;
        fake.setMode("denied");
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&sender] { sender.automationStatus(); });
        // All threads must be done before the mode changes, or a late one could ask under the new
        // mode and get a different answer.
        for (auto& thread : threads)
            thread.join();
        fake.setMode("ok");
        // The fake would now say granted, so denied can come from the kept answer alone.
        QCOMPARE(sender.automationStatus().value(QStringLiteral("status")), Value("denied"));
        // Four threads and the call after them share one script. The attempt without osascript
        // reached no fake and is not counted.
        QCOMPARE(fake.scripts().size(), 1);

        // Asking on purpose replaces the kept answer.
        QCOMPARE(sender.refreshAutomationStatus().value(QStringLiteral("status")),
                 Value("granted"));
        QCOMPARE(sender.automationStatus().value(QStringLiteral("status")), Value("granted"));
        // The refresh ran the second script; the plain call after it was served from the answer
        // the refresh stored.
        QCOMPARE(fake.scripts().size(), 2);

        // The kept answer belongs to the object, not to the process, so a second sender runs a
        // script of its own, the third in total.
        const IMessageSender other(std::make_shared<OsascriptRunner>());
        QCOMPARE(other.automationStatus().value(QStringLiteral("status")), Value("granted"));
        QCOMPARE(fake.scripts().size(), 3);
    }
};

QTEST_GUILESS_MAIN(IMessageSenderTest)
#include "test_imessage_sender.moc"
