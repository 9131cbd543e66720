// Links from the system in the host: one TARVO per user, later starts hand their links over, and
// the platform plug-ins the app reaches them through.

#include "main_window.h"
#include "platform/links/link_listener.h"
#include "platform/plugin_names.h"
#include "single_instance.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tarvo;
using host::SingleInstance;

// The tests put a SingleInstance in this process, or a real child program, at one end of a
// per-user socket and start further children at the other end. Links travel as a text message that
// SingleInstance encodes, sends and decodes, and they come out through its activated signal. Both
// ends find each other only because initTestCase points this process and the children at the same
// temporary runtime directory. The remaining tests cover the message format, the plug-in registry
// of the main window and the version option.
Q_DECLARE_METATYPE(QList<QUrl>)

namespace {

// The exit code of a process that ends within ten seconds, else -1.
int exitCodeOf(QProcess& process) {
    // waitForFinished returns false for a process that has already ended, so the state is checked
    // first; otherwise a quick exit would be reported as -1.
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(10000))
        return -1;
    // A crash also gives -1, which matches none of the codes expected here (0 and 2).
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The build or test runner has to set TARVO_BIN_DIR; with "/opt/bin" the result is
// "/opt/bin/tarvo".
QString tarvoProgram() {
    return qEnvironmentVariable("TARVO_BIN_DIR") + QStringLiteral("/tarvo");
}

// A socket file nobody listens on, as a crashed run leaves it.
bool makeStaleSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // Zeroed first, because the copy below brings no terminator. The length check leaves at least
    // one zero byte after the path.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = path.toLocal8Bit();
    if (encoded.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    std::memcpy(address.sun_path, encoded.constData(), encoded.size());
    // bind creates the file and close does not remove it. As listen is never called, a later
    // connect finds a file but nobody behind it.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

} // namespace

// Tests here reuse one server name, so an instance has to be gone before the next test listens.
// Keeping them as locals ensures that: they are destroyed when the test function returns.
class HostLinksTest : public QObject {
    Q_OBJECT

    QTemporaryDir runtime_;
    // Kept for the life of the test object, so the children of different tests share one
    // configuration directory and never touch the user's own.
    QTemporaryDir config_;

    // A `tarvo` started the way the desktop's URL handler starts it.
    QProcessEnvironment environment() const {
        // Starts from the full environment, so a child keeps settings such as the Qt platform
        // choice, and replaces just the two directories.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
        return env;
    }
    void startTarvo(QProcess& process, const QStringList& arguments) const {
        process.setProcessEnvironment(environment());
        process.start(tarvoProgram(), arguments);
    }

private Q_SLOTS:
    // Runs before the tests. The variables are set in this process too, because defaultServerName
    // is called here and must give the path the children compute.
    void initTestCase() {
        qRegisterMetaType<QList<QUrl>>();
        QVERIFY(runtime_.isValid() && config_.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    }

    void serverNameIsPerUserAndPrivate() {
        // For user 1000 the name is the runtime directory followed by "/tarvo-1000".
        QCOMPARE(SingleInstance::defaultServerName(),
                 runtime_.path() + QStringLiteral("/tarvo-%1").arg(::getuid()));
    }

    void secondStartHandsItsLinksToTheFirst() {
        SingleInstance first;
        QVERIFY2(first.listen(), qPrintable(first.errorString()));
        QSignalSpy activated(&first, &SingleInstance::activated);

        QProcess second;
        startTarvo(second, {QStringLiteral("tarvo://channel/ops?x=1"),
                            QStringLiteral("https://tarvo.halvern.io/~general")});
        // Wait for the signal before the exit code: QTRY runs the event loop that lets the first
        // instance receive the message, while waitForFinished in exitCodeOf does not run it.
        QTRY_COMPARE_WITH_TIMEOUT(activated.size(), 1, 10000);
        QCOMPARE(exitCodeOf(second), 0);
        QCOMPARE(activated[0][0].value<QList<QUrl>>(),
                 (QList<QUrl>{QUrl(QStringLiteral("tarvo://channel/ops?x=1")),
                              QUrl(QStringLiteral("https://tarvo.halvern.io/~general"))}));

        // Without a link the running window is only brought to the front.
        QProcess third;
        startTarvo(third, {});
        // The spy still holds the first activation, so the new one makes two and sits at index 1.
        QTRY_COMPARE_WITH_TIMEOUT(activated.size(), 2, 10000);
        QCOMPARE(exitCodeOf(third), 0);
        QVERIFY(activated[1][0].value<QList<QUrl>>().isEmpty());
    }

    void aLiveInstanceIsNotReplaced() {
        SingleInstance first;
        QVERIFY(first.listen());
        SingleInstance second;
        // The second listen must fail with a reason and must not take the socket file away from
        // the first.
        QVERIFY(!second.listen());
        QVERIFY(!second.errorString().isEmpty());
        QVERIFY(first.isListening());
    }

    void staleSocketDoesNotBlockStartUp() {
        const QString name = SingleInstance::defaultServerName();
        // A file left by an earlier test would make the bind in makeStaleSocket fail.
        QFile::remove(name);
        QVERIFY(makeStaleSocket(name));
        QVERIFY(QFileInfo::exists(name));
        // Confirms the setup: the file exists, yet sending to it fails. That is the case listen
        // has to tell from a live instance.
        QVERIFY(!SingleInstance::sendToRunning(name, {}, 1000));

        SingleInstance instance;
        QVERIFY2(instance.listen(), qPrintable(instance.errorString()));
        QSignalSpy activated(&instance, &SingleInstance::activated);
        // A successful listen alone would not show that the new socket is reachable under the old
        // name, so a real child sends through it.
        QProcess second;
        startTarvo(second, {QStringLiteral("tarvo://timeline")});
        QTRY_COMPARE_WITH_TIMEOUT(activated.size(), 1, 10000);
        QCOMPARE(exitCodeOf(second), 0);
    }

    void messages_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QStringList>("links");
        QTest::newRow("none") << QByteArray("\n") << QStringList();
        // One link per line, closed by an empty line; with no links only that empty line is left.
        QTest::newRow("two") << QByteArray("tarvo://channel/ops\nhttps://tarvo.work/me\n\n")
                             << QStringList{QStringLiteral("tarvo://channel/ops"),
                                            QStringLiteral("https://tarvo.work/me")};
        // The first entry has no scheme and the last has a broken percent escape. Both are dropped
        // without losing the valid link between them.
        QTest::newRow("not links dropped") << QByteArray("relative/path\ntarvo://talk\n%zz\n\n")
                                           << QStringList{QStringLiteral("tarvo://talk")};
        QTest::newRow("ends at the empty line")
            << QByteArray("tarvo://a\n\ntarvo://b\n\n") << QStringList{QStringLiteral("tarvo://a")};
    }
    void messages() {
        QFETCH(QByteArray, message);
        QFETCH(QStringList, links);
        QList<QUrl> expected;
        for (const QString& link : links)
            expected.append(QUrl(link));
        QCOMPARE(SingleInstance::decode(message), expected);
        // Encoding the decoded list again must give the same links, including the empty list.
        QCOMPARE(SingleInstance::decode(SingleInstance::encode(expected)), expected);
    }

    void tooManyLinksAreCut() {
        QList<QUrl> many;
        for (int i = 0; i < 100; ++i)
            many.append(QUrl(QStringLiteral("tarvo://channel/c%1").arg(i)));
        // 100 links go in and 32 come out. The test fixes the result of the round trip, not which
        // of the two steps cuts.
        QCOMPARE(SingleInstance::decode(SingleInstance::encode(many)).size(), 32);
    }

    void pluginsInRegistrationOrder() {
        host::MainWindow window;
        const QStringList names = window.registry()->names();
        QStringList expected;
        for (const char* name : {platform::plugins::linkListener, platform::plugins::deviceInfo,
                                 platform::plugins::shareSheet, platform::plugins::preferences,
                                 platform::plugins::urlLauncher})
            expected << QLatin1String(name);
        QStringList present;
        // Filtering the registry's names lets other plug-ins be registered in between, while a
        // missing, repeated or reordered one of the five still fails the comparison.
        for (const QString& name : names) {
            if (expected.contains(name))
                present.append(name);
        }
        QCOMPARE(present, expected);
        // The registry must hand out the very object the window holds, not a second listener.
        QCOMPARE(window.registry()->get<platform::LinkListener>(
                     QLatin1String(platform::plugins::linkListener)),
                 window.linkListener());
    }

    // The real program on both ends: the second start leaves at once, the first keeps running.
    // A link the running one would refuse is refused by the later start itself, which never
    // opens a second window on the same config file.
    void laterStartLeaves_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("handed over") << QStringLiteral("tarvo://channel/ops") << 0 << QByteArray();
        // The 16 characters before the padding push the link past maxMessageBytes on its own,
        // whatever the framing adds.
        QTest::newRow("too long") << QStringLiteral("tarvo://channel/") +
                                         QString(SingleInstance::maxMessageBytes, u'a')
                                  << 2 << QByteArray("too long");
    }

    void laterStartLeaves() {
        QFETCH(QString, link);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, message);
        QProcess first;
        // The first instance's error output goes straight to the test log, where it helps when
        // start-up fails.
        first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        startTarvo(first, {});
        QVERIFY(first.waitForStarted());
        const QString socket = SingleInstance::defaultServerName();
        // The file may appear before the program answers, so an empty message is sent as a probe.
        // The file check comes first and spares a send attempt while there is no socket.
        QTRY_VERIFY_WITH_TIMEOUT(
            QFileInfo::exists(socket) && SingleInstance::sendToRunning(socket, {}, 2000), 20000);

        QProcess second;
        startTarvo(second, {link});
        QCOMPARE(exitCodeOf(second), exitCode);
        // An empty expected message is contained in any output, so the row that succeeds checks
        // nothing here.
        QVERIFY(second.readAllStandardError().contains(message));
        QCOMPARE(first.state(), QProcess::Running);
        // Asks the program to quit, and kills it if it is still there after ten seconds, so it
        // does not hold the socket for later tests.
        first.terminate();
        if (!first.waitForFinished(10000))
            first.kill();
    }

    void versionNeedsNoDisplay() {
        QProcess tarvo;
        QProcessEnvironment env = environment();
        // Without these three variables the child is told of no display or platform, so the
        // version has to be printed without relying on one.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        tarvo.setProcessEnvironment(env);
        tarvo.start(tarvoProgram(), {QStringLiteral("--version")});
        QCOMPARE(exitCodeOf(tarvo), 0);
        QVERIFY(!tarvo.readAllStandardOutput().trimmed().isEmpty());
    }
};

QTEST_MAIN(HostLinksTest)
#include "test_host_links.moc"
