// The workspace shell with the real web engine against tarvo-standin, in developer mode.

#include "config/tarvo_config.h"
#include "engine/binary_messenger.h"
#include "home/home_presenter.h"
#include "intelligence/on_device_intelligence_channel.h"
#include "platform/share/share_dialog.h"
#include "platform/share/share_sheet.h"
#include "support/recording_launcher.h"
#include "support/standin_client.h"
#include "support/standin_fixture.h"
#include "support/standin_namespace.h"
#include "theme/tarvo_snack.h"
#include "ui/web/web_storage.h"
#include "ui/workspace/shell_error_pane.h"
#include "ui/workspace/web_view.h"
#include "ui/workspace/workspace_shell_page.h"
#include "ui/workspace/workspace_shell_services.h"
#include "web/qt_web_view.h"
#include "web/web_profile.h"
#include "web/web_view_factory.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <csignal>
#include <qcorotask.h>

using namespace tarvo;

namespace {

// Blocks on the coroutine while QCoro::waitFor runs an event loop, so page callbacks and timers go
// on firing during the call. The optional keeps a script that gave no answer apart from one that
// answered with an empty string.
std::optional<QString> evaluate(WebView* view, const QString& script) {
    return QCoro::waitFor(view->runScriptWithResult(script, 30000));
}

// What the page shows, or none while it cannot answer (its renderer is gone or starting).
std::optional<QString> probe(WebView* view, const QString& script) {
    // The limit is short because the QTRY macros call this again and again. With 2000 a call lost
    // to a dying renderer still leaves time for more polls, where evaluate's 30000 could use up a
    // whole 30000 ms wait in one call.
    return QCoro::waitFor(view->runScriptWithResult(script, 2000));
}

// Finds the brief's dialog by object name among the top-level widgets, since the test holds no
// pointer to it. Null means that none is on screen yet, which lets the caller poll.
QDialog* briefResult() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // A closed dialog can stay in the top-level list until it is deleted, so the name alone
        // would not prove that a result is showing.
        if (w->objectName() == QLatin1String("tarvo.brief.result") && w->isVisible())
            return qobject_cast<QDialog*>(w);
    }
    return nullptr;
}

} // namespace

class ShellEndToEndTest : public QObject {
    Q_OBJECT
    test::StandinFixture standin_;
    // Removed together with the test object, so a run does not start with cookies or storage from
    // an earlier one.
    QTemporaryDir dir_;

private Q_SLOTS:
    // Runs once before the tests. The developer mode and the storage directory are set here so
    // that they are in place before either test builds a page.
    void initTestCase() {
        TARVO_START_STANDIN(standin_);
        QCOMPARE(standin_.port(), quint16(443));
        TarvoConfig::setLaunchDeveloperMode(true);
        WebStorage::setAppDir(dir_.filePath(QStringLiteral("web")));
    }

    // Stands among the private slots but is not run as a test: Qt Test runs slots that return void
    // and take no arguments, and this one returns a string.
    QString handoffCode() {
        const QJsonObject code =
            standin_
                .control("POST", QStringLiteral("/control/codes"),
                         QJsonObject{{QStringLiteral("workspaceHost"),
                                      QStringLiteral("tarvo.halvern.localhost")}})
                .json();
        // The code is a query item of the link in the reply: a link ending in "?code=abc" gives
        // "abc". An answer without a link gives an empty string, which the caller checks before it
        // builds a page.
        return QUrlQuery(QUrl(code[QStringLiteral("link")].toString()))
            .queryItemValue(QStringLiteral("code"));
    }

    // Takes one page through all the steps, so their order matters. The session has to be healthy
    // before scripts run, and the console link must leave the page where it is, because the share,
    // nugget and brief steps work on the same document.
    void shellRunsTheWorkspace() {
        const QJsonObject code =
            standin_
                .control("POST", QStringLiteral("/control/codes"),
                         QJsonObject{{QStringLiteral("workspaceHost"),
                                      QStringLiteral("tarvo.halvern.localhost")}})
                .json();
        const QString handoff = QUrlQuery(QUrl(code[QStringLiteral("link")].toString()))
                                    .queryItemValue(QStringLiteral("code"));
        QVERIFY(!handoff.isEmpty());

        // The bus joins the intelligence handler on its host end to the page on its app end, so
        // the brief's request stays within this process. Bus, launcher and share sheet are
        // declared before the page that uses them and so are destroyed after it.
        engine::ChannelBus bus;
        host::OnDeviceIntelligenceChannel intelligence(bus.hostEnd());
        test::RecordingLauncher launcher;
        platform::ShareSheet shareSheet;
        // The click is queued instead of made inside the observer, so whoever called the observer
        // finishes first. With the dialog as the timer's context, the click is dropped if the
        // dialog is destroyed before the timer fires.
        shareSheet.setDialogObserver([&](platform::ShareDialog& dialog) {
            QTimer::singleShot(0, &dialog, [&dialog] { dialog.copyButton()->click(); });
        });

        std::optional<std::pair<bool, QString>> session;
        QStringList paths;
        WorkspacePageConfig config;
        config.initialPath = QStringLiteral("/~general");
        config.handoffCode = handoff;
        config.workspaceHost = QStringLiteral("tarvo.halvern.localhost");
        // The callbacks write to locals by reference, which works because those locals are
        // declared before the page and outlive it. The empty optional tells "no answer yet" from
        // "answered, unhealthy".
        config.onSessionResolved = [&](bool healthy, const QString& email) {
            session = std::make_pair(healthy, email);
        };
        config.onPathChanged = [&](const QString& path) { paths << path; };
        WorkspaceShellServices services;
        services.launcher = &launcher;
        services.shareSheet = &shareSheet;
        services.messenger = bus.appEnd();
        services.webViewFactory = [](QWidget* parent) { return createWebView(parent); };
        WorkspaceShellPage page(config, services);
        page.resize(1280, 840);
        page.show();

        // The hand-off is redeemed, the session is healthy and the path is reported.
        QTRY_VERIFY_WITH_TIMEOUT(session.has_value(), 60000);
        // Health is checked after the wait and not inside it, so an unhealthy answer fails at once
        // instead of running out the 60 seconds.
        QVERIFY(session->first);
        QVERIFY(!session->second.isEmpty());
        QCOMPARE(paths.last(), QStringLiteral("/~general"));
        // The hand-off path redirects to the workspace path. Searching the whole joined list shows
        // that this stop was not reported along the way, which the last entry alone could not
        // show.
        QVERIFY(!paths.join(u' ').contains(QLatin1String("/api/auth/handoff")));

        // Markers, and one style element however often the script ran.
        WebView* view = page.webView();
        // The script joins four values into one string so that a single comparison covers them:
        // two attributes of "1", the class present, and a count of one style element make
        // "1|1|true|1".
        QCOMPARE(
            evaluate(view,
                     QStringLiteral(
                         "[document.documentElement.getAttribute('data-tarvo-native'),"
                         " document.documentElement.getAttribute('data-tarvo-desktop'),"
                         " document.documentElement.classList.contains('tarvo-native-shell'),"
                         " document.querySelectorAll('#tarvo-native-style').length].join('|')")),
            std::optional<QString>(QStringLiteral("1|1|true|1")));

        // The console link goes to the system browser with the floating message; the page stays.
        evaluate(view,
                 QStringLiteral("document.querySelector('a[href^=\"/console\"]').click(), 'ok'"));
        // The script returns as soon as it has clicked. What becomes of the link reaches the test
        // through the event loop, which the QTRY macro keeps running.
        QTRY_COMPARE_WITH_TIMEOUT(launcher.launched.size(), 1, 10000);
        QCOMPARE(launcher.launched[0].path(), QStringLiteral("/console/settings"));
        QTRY_VERIFY(TarvoSnack::current(&page));
        QCOMPARE(
            TarvoSnack::current(&page)->message(),
            QStringLiteral("Console and integrations open in the browser — this app is for chat."));
        // The view's address is read after the launch, to show that the link was not followed
        // inside the page as well.
        QCOMPARE(view->url().path(), QStringLiteral("/~general"));

        // The page's share button reaches the share dialog.
        evaluate(view, QStringLiteral("document.getElementById('share-btn').click(), 'ok'"));
        // The text gets here through the queued click on the dialog's copy button, set up by the
        // observer above.
        QTRY_VERIFY_WITH_TIMEOUT(!QGuiApplication::clipboard()->text().isEmpty(), 10000);
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(QLatin1String("https://")));

        // The page's nugget button stages the nugget natively.
        evaluate(view, QStringLiteral("document.getElementById('nugget-btn').click(), 'ok'"));
        QTRY_VERIFY_WITH_TIMEOUT(page.nugget().has_value(), 10000);
        QVERIFY(!page.nugget()->title.isEmpty());

        // The brief summarises the page's text through the intelligence channel.
        page.briefOnDevice();
        QDialog* result = nullptr;
        // The assignment inside the condition keeps the dialog that the successful poll found, so
        // the steps below work on a visible one and need no second search.
        QTRY_VERIFY_WITH_TIMEOUT((result = briefResult()), 60000);
        auto* text = result->findChild<QLabel*>(QStringLiteral("tarvo.brief.text"));
        QVERIFY(text);
        QVERIFY(!text->text().trimmed().isEmpty());
        result->close();
    }

    // Ends the renderer process twice. The first end has to heal by itself, the second has to stop
    // at the crash pane, and the pane's button then has to bring the page back.
    void deadRendererIsReloadedThenLeftToTheUser() {
        const QString handoff = handoffCode();
        QVERIFY(!handoff.isEmpty());
        test::RecordingLauncher launcher;
        bool resolved = false;
        WorkspacePageConfig config;
        config.initialPath = QStringLiteral("/~general");
        config.handoffCode = handoff;
        config.workspaceHost = QStringLiteral("tarvo.halvern.localhost");
        config.onSessionResolved = [&](bool, const QString&) { resolved = true; };
        WorkspaceShellServices services;
        services.launcher = &launcher;
        services.webViewFactory = [](QWidget* parent) { return createWebView(parent); };
        // Held by pointer so that the test can destroy the page in mid-function and still look at
        // what its closing reported.
        auto page = std::make_unique<WorkspaceShellPage>(config, services);
        page->resize(1280, 840);
        page->show();
        QTRY_VERIFY_WITH_TIMEOUT(resolved, 60000);
        WebView* view = page->webView();
        // The cast is unchecked and relies on the factory above handing out a QtWebView. The
        // engine's own page is needed for the process ID of its renderer.
        QWebEnginePage* engine = static_cast<QtWebView*>(view)->page();
        // A mark in the page's document, gone once a new document stands in its place.
        const QString state = QStringLiteral(
            "[document.readyState, location.pathname, window.tarvoMark || 'fresh'].join('|')");
        // With the mark set, the old document would answer "complete|/~general|old". Only a new
        // document answers "fresh", so a match means that the page was really loaded again.
        const std::optional<QString> loaded(QStringLiteral("complete|/~general|fresh"));
        QCOMPARE(probe(view, QStringLiteral("window.tarvoMark = 'old', 'ok'")),
                 std::optional<QString>(QStringLiteral("ok")));

        // The first end of the renderer: a new one loads the page where it was.
        const qint64 first = engine->renderProcessPid();
        // The engine gives 0 while there is no renderer process, and kill with 0 would signal the
        // test's own process group. The check has to come before the kill.
        QVERIFY(first > 0);
        QCOMPARE(::kill(pid_t(first), SIGKILL), 0);
        // Between the two renderers the ID can read 0, which also differs from the first, so both
        // conditions are needed.
        QTRY_VERIFY_WITH_TIMEOUT(
            engine->renderProcessPid() > 0 && engine->renderProcessPid() != first, 30000);
        // A new process does not yet mean a loaded page, so the document's own state is polled as
        // well.
        QTRY_COMPARE_WITH_TIMEOUT(probe(view, state), loaded, 30000);
        QVERIFY(!page->errorPaneShown());

        // Killed again within the minute: the crash pane, and no new renderer by itself.
        const qint64 second = engine->renderProcessPid();
        QCOMPARE(::kill(pid_t(second), SIGKILL), 0);
        QTRY_VERIFY_WITH_TIMEOUT(page->crashPaneShown(), 30000);
        auto* pane = page->findChild<ShellErrorPane*>(QStringLiteral("tarvo.shell.errorPane"));
        QVERIFY(pane->isVisible());
        QCOMPARE(pane->title(), QStringLiteral("The page stopped unexpectedly"));
        QVERIFY(pane->detail().startsWith(QLatin1String("Its process")));

        // Reload from the pane loads the page afresh, right after the recovery.
        auto* reload = pane->findChild<QPushButton*>(QStringLiteral("tarvo.shell.reload"));
        QVERIFY(reload && reload->isVisible());
        reload->click();
        QTRY_VERIFY_WITH_TIMEOUT(!page->errorPaneShown(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(probe(view, state), loaded, 30000);
        QVERIFY(engine->renderProcessPid() != second);

        // Closing the page ends its renderer too: that is not reported as a crash.
        int ends = 0;
        // The witness is the context of the connection. It is declared after the counter and so
        // destroyed first, which ends the connection before the counter goes out of scope.
        QObject witness;
        connect(view, &WebView::rendererGone, &witness, [&] { ++ends; });
        page.reset();
        // Delivers what the closing has queued, so that a late signal would be counted before the
        // comparison. The view pointer must not be used from the reset on.
        QCoreApplication::processEvents();
        QCOMPARE(ends, 0);
    }
};

TARVO_PRIVATE_NETWORK_TEST_MAIN(ShellEndToEndTest)
#include "test_shell_e2e.moc"
