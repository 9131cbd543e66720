// The workspace page is readable by a screen reader: with assistive technology on the desktop's
// accessibility bus, the page's composer and messages are in the tree a screen reader walks.

#include "config/tarvo_config.h"
#include "engine/binary_messenger.h"
#include "platform/share/share_sheet.h"
#include "support/atspi_bus.h"
#include "support/recording_launcher.h"
#include "support/session_reexec.h"
#include "support/skip_or_fail.h"
#include "support/standin_client.h"
#include "support/standin_fixture.h"
#include "support/standin_namespace.h"
#include "ui/web/web_storage.h"
#include "ui/workspace/workspace_shell_page.h"
#include "ui/workspace/workspace_shell_services.h"
#include "web/web_view_factory.h"

#include <QAccessible>
#include <QApplication>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <cstdio>
#include <unistd.h>
#include <vector>

using namespace tarvo;

namespace {

// Set once the test runs on its own X server and session bus: Qt reaches the accessibility bus
// only from a real windowing platform, not offscreen.
const char* const kDisplayMark = "TARVO_A11Y_TEST_DISPLAY";

// Debian's Python, which has pyatspi, ahead of any other on the path.
QString python() {
    const QString debian = QStringLiteral("/usr/bin/python3");
    return QFileInfo(debian).isExecutable()
               ? debian
               : QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// What a screen reader sees of this process: one "role<TAB>name<TAB>text" line a node.
QString accessibleTree() {
    QProcess walker;
    walker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    walker.start(python(), {qEnvironmentVariable("TARVO_SOURCE_DIR") +
                                QStringLiteral("/tests/shell_e2e/atspi_tree.py"),
                            QCoreApplication::applicationName()});
    // The bridge answers the walker from this thread's event loop: wait by spinning it.
    if (!QTest::qWaitFor([&] { return walker.state() == QProcess::NotRunning; }, 60000)) {
        walker.kill();
        walker.waitForFinished();
        return {};
    }
    return QString::fromUtf8(walker.readAllStandardOutput());
}

bool hasNode(const QString& tree, const QString& role, const QString& content) {
    for (const QString& line : tree.split(u'\n')) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() == 3 && fields[0] == role &&
            (fields[1].contains(content) || fields[2].contains(content)))
            return true;
    }
    return false;
}

} // namespace

class WebAccessibilityTest : public QObject {
    Q_OBJECT
    test::StandinFixture standin_;
    test::AtspiBus atspi_;
    QTemporaryDir dir_;

private Q_SLOTS:
    void initTestCase() {
        if (!test::AtspiBus::available() || python().isEmpty())
            TARVO_SKIP("at-spi-bus-launcher or python3 (with pyatspi) is not installed");
        TARVO_START_STANDIN(standin_);
        TarvoConfig::setLaunchDeveloperMode(true);
        WebStorage::setAppDir(dir_.filePath(QStringLiteral("web")));
        // A screen reader is running: the desktop's accessibility bus says so from its start.
        QVERIFY2(atspi_.useSession(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS")),
                 qPrintable(atspi_.error()));
        QVERIFY2(atspi_.launch(true), qPrintable(atspi_.error()));
    }

    void composerAndMessagesAreInTheTree() {
        const QJsonObject code =
            standin_
                .control("POST", QStringLiteral("/control/codes"),
                         QJsonObject{{QStringLiteral("workspaceHost"),
                                      QStringLiteral("tarvo.halvern.localhost")}})
                .json();
        const QString handoff = QUrlQuery(QUrl(code[QStringLiteral("link")].toString()))
                                    .queryItemValue(QStringLiteral("code"));
        QVERIFY(!handoff.isEmpty());

        std::optional<bool> healthy;
        WorkspacePageConfig config;
        config.initialPath = QStringLiteral("/~general");
        config.handoffCode = handoff;
        config.workspaceHost = QStringLiteral("tarvo.halvern.localhost");
        config.onSessionResolved = [&](bool ok, const QString&) { healthy = ok; };
        engine::ChannelBus bus;
        test::RecordingLauncher launcher;
        platform::ShareSheet shareSheet;
        WorkspaceShellServices services;
        services.launcher = &launcher;
        services.shareSheet = &shareSheet;
        services.messenger = bus.appEnd();
        services.webViewFactory = [](QWidget* parent) { return createWebView(parent); };
        WorkspaceShellPage page(config, services);
        page.resize(1280, 840);
        page.show();
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(healthy.has_value(), 60000);
        QVERIFY(*healthy);

        // The engine builds the page's tree a moment after the page has loaded.
        QString tree;
        const bool found = QTest::qWaitFor(
            [&] {
                tree = accessibleTree();
                // The composer is an editable text named by its placeholder.
                return hasNode(tree, QStringLiteral("text"), QStringLiteral("Message — try")) &&
                       hasNode(tree, QStringLiteral("heading"), QStringLiteral("#general")) &&
                       hasNode(tree, QStringLiteral("label"),
                               QStringLiteral("the release train leaves at 16:00"));
            },
            90000);
        QVERIFY2(found, qPrintable(tree.right(4000)));
    }
};

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet(kDisplayMark)) {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        const QString session = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
        const QByteArray source = qgetenv("TARVO_SOURCE_DIR");
        if (xvfb.isEmpty() || session.isEmpty() || source.isEmpty()) {
            std::printf("SKIP: xvfb-run or dbus-run-session is not installed\n");
            return 0;
        }
        qputenv(kDisplayMark, "1");
        qputenv("QT_QPA_PLATFORM", "xcb");
        qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
        qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        qunsetenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY");
        return test::runAgainInSession(
            session, xvfb, {"--config-file=" + source + "/tests/shell_e2e/a11y_session_bus.conf"},
            "1280x900x24", argc, argv);
    }
    // On the X server and the session bus now: into the stand-in's private network before
    // anything else connects.
    tarvo::test::enterPrivateNetwork();
    QApplication app(argc, argv);
    WebAccessibilityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_web_accessibility_e2e.moc"
