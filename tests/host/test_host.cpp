/*
 * Runs the host window inside the test process and the built program as a child process. The
 * window tests check its size limits, then start App through it and look at the widgets, replies
 * and errors that result. Settings and environment variables are process-wide state shared by the
 * tests, so initTestCase, which Qt Test runs first, points the configuration at a temporary
 * directory.
 */
#include "config/tarvo_config.h"
#include "engine/method_channel.h"
#include "main_window.h"
#include "platform/preferences/preference_store.h"
#include "support/event_flush.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;

class HostTest : public QObject {
    Q_OBJECT

    QTemporaryDir config_;

private Q_SLOTS:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", config_.path().toUtf8()); }

    void windowSettings() {
        host::MainWindow window;
        QCOMPARE(window.windowTitle(), QStringLiteral("TARVO"));
        QCOMPARE(window.minimumSize(), QSize(880, 600));
        QCOMPARE(window.size(), QSize(1280, 840));
        // The window lives on the stack here, so deletion on close would free memory that was
        // never allocated on the heap.
        QVERIFY(!window.testAttribute(Qt::WA_DeleteOnClose));
        window.resize(400, 300);
        // Qt bounds a resize by the minimum size: 400x300 becomes 880x600.
        QCOMPARE(window.size(), QSize(880, 600));
    }

    // The host loads App through the engine; a call goes to App and its reply comes back.
    void hostLoadsAppAndCallsCrossTheEngine() {
        host::MainWindow window;
        QVERIFY2(window.startApp({}), qPrintable(window.errorString()));
        QVERIFY(window.engineView()->findChild<QWidget*>(QStringLiteral("tarvo.home")));

        engine::MethodChannel nobody(window.hostMessenger(), QStringLiteral("tarvo/unknown"));
        std::optional<engine::MethodReply> unknownChannel;
        nobody.invokeMethod(QStringLiteral("ping"), {},
                            [&](const engine::MethodReply& r) { unknownChannel = r; });
        // The reply may arrive only once the event loop runs, so this waits for it; the callback
        // writes to a local, which must still exist then.
        QTRY_VERIFY(unknownChannel);
        QVERIFY(unknownChannel->isNotImplemented());
    }

    void developerModeOptionStoresNothing() {
        {
            platform::PreferenceStore prefs;
            prefs.setBool(QStringLiteral("tarvo.developerMode"), true);
        }
        host::MainWindow window;
        QVERIFY(window.startApp({QStringLiteral("--developer-mode")}));
        QVERIFY(TarvoConfig::isDeveloperMode());
        // The home bootstrap, started with the app or queued behind it, loads the configuration
        // again before its first wait.
        QVERIFY(tarvo::test::flushPostedEvents());
        QVERIFY(TarvoConfig::isDeveloperMode());
        // The true written before the start must now read as false, while the mode itself is on
        // for this run. A missing key would give an empty optional and fail too.
        platform::PreferenceStore prefs;
        QCOMPARE(prefs.getBool(QStringLiteral("tarvo.developerMode")), std::optional<bool>(false));
    }

    void missingAppIsAClearError() {
        qputenv("TARVO_APP_LIBRARY", "/nonexistent/libtarvo_app.so");
        host::MainWindow window;
        QVERIFY(!window.startApp({}));
        QVERIFY(!window.errorString().isEmpty());
        // Later tests, and the child process versionOption starts, would inherit the override.
        qunsetenv("TARVO_APP_LIBRARY");
    }

    void versionOption() {
        QProcess tarvo;
        tarvo.start(qEnvironmentVariable("TARVO_BIN_DIR") + QStringLiteral("/tarvo"),
                    {QStringLiteral("--version")});
        QVERIFY(tarvo.waitForFinished(10000));
        QCOMPARE(tarvo.exitCode(), 0);
        // Accepts "1.2.3" or "1.2.3 (45)" with a newline, and no other output.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+( \\(\\d+\\))?\n$"))
                    .match(QString::fromUtf8(tarvo.readAllStandardOutput()))
                    .hasMatch());
    }
};

QTEST_MAIN(HostTest)
#include "test_host.moc"
