/*
 * Runs the built program as a child process inside a temporary directory and reads one chat list
 * from it over raw TCP. The preference file and the message database are written first, then
 * environment variables point the child at them, so both must be complete before the start. The
 * reply gathers in one buffer that is checked after the child has been stopped, so a failing check
 * there leaves no process behind.
 */
#include "support/messages_fixture.h"
#include "support/skip_or_fail.h"

#include <QDir>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

// Starts the real program with the iMessage host switched on in the preference file and talks to
// its API over TCP.
class IMessageHostE2eTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void enabledHostServesTheApi() {
        const QString bin = qEnvironmentVariable("TARVO_BIN_DIR");
        if (bin.isEmpty())
            TARVO_SKIP("TARVO_BIN_DIR not set");
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("config/tarvo")));
        QDir().mkpath(dir.filePath(QStringLiteral("home")));
        QFile prefs(dir.filePath(QStringLiteral("config/tarvo/tarvo.conf")));
        QVERIFY(prefs.open(QIODevice::WriteOnly));
        prefs.write("[General]\ntarvo.imessage.enabled=true\n"
                    "tarvo.imessage.apiPassword=tarvo-E2E00000-000\n");
        // QFile buffers its writes, so the child could read a short or empty preference file if
        // this stayed open.
        prefs.close();
        {
            // The inner block destroys the fixture, and with it the writing side, before the
            // program opens the same database.
            tarvo::testing::MessagesFixture fixture(dir.filePath(QStringLiteral("chat.db")));
            const qint64 chat = fixture.addChat(QStringLiteral("iMessage;-;+15550009"),
                                                QStringLiteral("+15550009"));
            fixture.addMessage({QStringLiteral("e1"),
                                QStringLiteral("from the fixture"),
                                {},
                                0,
                                false,
                                1,
                                {chat}});
        }

        QProcess tarvo;
        // Starting from the system environment keeps variables such as PATH; the inserts below
        // replace just those that must lead into the temporary directory.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("TARVO_MESSAGES_DB"), dir.filePath(QStringLiteral("chat.db")));
        // No keyring here: the password comes from the preference file for this run.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")));
        tarvo.setProcessEnvironment(env);
        // Forwarded output lands in the test log and needs no reader here, so the child cannot
        // stall on a full pipe.
        tarvo.setProcessChannelMode(QProcess::ForwardedChannels);
        tarvo.start(bin + QStringLiteral("/tarvo"), {});
        QVERIFY(tarvo.waitForStarted(5000));

        QByteArray answer;
        // Asked again until the program, still starting, listens (or has died).
        const auto ask = [&answer] {
            // Three ports are tried because the test does not fix which one the program gets; the
            // first that sends any bytes ends the search.
            for (const quint16 port : {1234, 12434, 1734}) {
                QTcpSocket socket;
                socket.connectToHost(QHostAddress::LocalHost, port);
                if (!socket.waitForConnected(200))
                    continue;
                socket.write("GET /api/v1/chat?password=tarvo-E2E00000-000 HTTP/1.1\r\n\r\n");
                while (socket.state() == QAbstractSocket::ConnectedState &&
                       socket.waitForReadyRead(3000))
                    answer += socket.readAll();
                // Picks up bytes that are still buffered when the peer's close ends the loop
                // above.
                answer += socket.readAll();
                if (!answer.isEmpty())
                    break;
            }
            return !answer.isEmpty();
        };
        (void)QTest::qWaitFor([&] { return ask() || tarvo.state() != QProcess::Running; }, 30000);
        tarvo.terminate();
        if (!tarvo.waitForFinished(5000))
            tarvo.kill();
        // An empty buffer fails here too, which covers a program that died or did not listen in
        // time.
        QVERIFY2(answer.startsWith("HTTP/1.1 200 OK"), answer.constData());
        QVERIFY(answer.contains("from the fixture"));
        // The password was read, not moved: no keyring took it over.
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("config/tarvo/tarvo.conf"))));
    }
};

QTEST_GUILESS_MAIN(IMessageHostE2eTest)
#include "test_imessage_host_e2e.moc"
