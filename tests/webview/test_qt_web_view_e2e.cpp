// The Qt WebEngine web view against tarvo-standin, in a private network namespace.

#include "config/tarvo_config.h"
#include "native/signin/session_bridge.h"
#include "support/loopback_http_server.h"
#include "support/pass_by_pass_wait.h"
#include "support/standin_fixture.h"
#include "support/standin_namespace.h"
#include "ui/web/web_storage.h"
#include "web/certificate_policy.h"
#include "web/qt_web_view.h"
#include "web/web_profile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <memory>
#include <qcorotask.h>

using namespace tarvo;

namespace {

const QString workspaceHost = QStringLiteral("tarvo.halvern.localhost");

// Yields a Promise, so it has to go through asyncResult(), not result(). The cookie is sent
// because of credentials, and no-store keeps an answer from before a sign-in from being reused.
const QString sessionFetch =
    QStringLiteral("fetch('/api/auth/session', {credentials: 'include', cache: 'no-store'})"
                   ".then(function (r) { return r.text(); })");

// A view with its channels and a navigation handler that records every request and refuses
// what the test names.
struct ViewUnderTest {
    // Both callbacks capture this, so the object must stay at the address where it was built;
    // tests keep it in a unique_ptr or as a local. Each request is recorded before the decision,
    // which lets a test inspect a navigation it refused.
    ViewUnderTest(QWebEngineProfile* profile)
        : view(std::make_unique<QtWebView>(profile, nullptr)) {
        view->setNavigationHandler([this](const WebView::NavigationRequest& request) {
            requests << request;
            return refuse && refuse(request.url) ? WebView::NavigationDecision::block
                                                 : WebView::NavigationDecision::allow;
        });
        for (const QString& name : {QStringLiteral("TarvoShare"), QStringLiteral("TarvoHaptics"),
                                    QStringLiteral("TarvoNuggets")})
            view->addPageChannel(
                name, [this, name](const QString& text) { messages << name + u':' + text; });
        // The widget has to be visible and have a size for the mouse click in gesturesAreTold to
        // reach the page.
        view->widget()->resize(1000, 700);
        view->widget()->show();
    }

    // Loads `url` and waits for the page that finishes with `path`.
    bool open(const QUrl& url, const QString& path) {
        // Both spies are attached before load(), so a signal sent early is not missed. Errors do
        // not end the wait; they are only printed when it runs out.
        QSignalSpy finished(view.get(), &WebView::pageFinished);
        QSignalSpy errors(view.get(), &WebView::loadError);
        view->load(url);
        return QTest::qWaitFor(
                   [&] {
                       // Only the path is compared, not the host or query. For a redeem address
                       // the wait therefore passes over the hand-off path and ends when the
                       // redirect target, such as /~general, has finished.
                       for (const auto& args : finished)
                           if (args.at(0).toUrl().path() == path)
                               return true;
                       return false;
                   },
                   30000) ||
               (qWarning() << "finished" << finished << "errors" << errors, false);
    }

    // Runs an event loop until the task completes, so signals and page messages are handled
    // meanwhile. The result is empty if the script throws, yields undefined or exceeds the limit.
    std::optional<QString> result(const QString& script, int timeoutMs = 30000) {
        return QCoro::waitFor(view->runScriptWithResult(script, timeoutMs));
    }
    // Like result(), but a Promise is followed to its settled value. A rejected or never settled
    // Promise gives an empty result.
    std::optional<QString> asyncResult(const QString& script, int timeoutMs = 10000) {
        return QCoro::waitFor(view->runAsyncScript(script, timeoutMs));
    }
    // Every message the page posted before this call has reached the app: the answer of an
    // asynchronous script travels behind them on the same channel.
    void drainChannel() { QVERIFY(asyncResult(QStringLiteral("'drained'")).has_value()); }

    std::unique_ptr<QtWebView> view;
    QList<WebView::NavigationRequest> requests;
    QStringList messages;
    std::function<bool(const QUrl&)> refuse;
};

} // namespace

// The slots run in the order they are declared and most share shell_, so its page, cookies and
// recorded requests carry over from one test to the next. A test that reads requests or messages
// clears them first, and one that sets refuse resets it. Tests about certificates or stored
// cookies build their own profile and view, because those outcomes depend on what a profile has
// already seen.
class TestQtWebViewE2e : public QObject {
    Q_OBJECT

private:
    test::StandinFixture standin_;
    QTemporaryDir dir_;
    QWebEngineProfile* profile_ = nullptr;
    std::unique_ptr<ViewUnderTest> shell_;

    QUrl redeemUri(const QString& callbackPath) {
        const auto reply = standin_.control("POST", QStringLiteral("/control/codes"),
                                            QJsonObject{{QStringLiteral("path"), callbackPath}});
        return SessionBridge::handoffRedeemUri(callbackPath,
                                               reply.json()[QStringLiteral("code")].toString(),
                                               QStringLiteral("https://") + workspaceHost);
    }
    QString demoEmail() {
        return standin_.control("POST", QStringLiteral("/control/codes"), QJsonObject{})
            .json()[QStringLiteral("email")]
            .toString();
    }

private Q_SLOTS:
    void initTestCase() {
        // Chromium reads its flags when the engine starts, so this must come before the first
        // profile. A value already set by the caller is kept.
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
        TarvoConfig::setLaunchDeveloperMode(true);
        QVERIFY(dir_.isValid());
        TARVO_START_STANDIN(standin_);
        profile_ = WebProfile::create(dir_.filePath(QStringLiteral("shared")), this);
        shell_ = std::make_unique<ViewUnderTest>(profile_);
        shell_->view->setUserAgent(TarvoConfig::webViewUserAgent());
        // The counter lives on window, so each new document starts from nothing: the first run
        // makes it 1, the second 2. The other variable keeps the ready state seen by the latest
        // run. injectedScriptRunsAtStartAndWhenReady reads both.
        shell_->view->setInjectedScript(
            QStringLiteral("window.__tarvoRuns = (window.__tarvoRuns || 0) + 1;"
                           "window.__tarvoReadyAtLastRun = document.readyState;"));
    }

    void cleanupTestCase() {
        // Qt WebEngine needs a page to be gone before its profile is deleted, so the view is
        // dropped here while profile_ still exists.
        shell_.reset();
        TarvoConfig::setLaunchDeveloperMode(false);
    }

    // Comes first on purpose of order: it loads the first page in shell_ and leaves the session
    // cookie in the shared profile for the tests after it.
    void redeemsHandoffAndRunsScripts() {
        ViewUnderTest& s = *shell_;
        const QUrl redeem = redeemUri(QStringLiteral("/~general"));
        QSignalSpy errors(s.view.get(), &WebView::loadError);
        QVERIFY(s.open(redeem, QStringLiteral("/~general")));
        QCOMPARE(errors.count(), 0);

        // The hand-off and its redirect both passed the handler, as main-frame navigations.
        QList<QString> asked;
        // Requests of embedded frames are skipped, so a frame that happens to use one of these
        // paths cannot satisfy the checks.
        for (const auto& r : s.requests)
            if (r.isMainFrame)
                asked << r.url.path();
        QVERIFY2(asked.contains(QStringLiteral("/api/auth/handoff")), qPrintable(asked.join(u' ')));
        QVERIFY2(asked.contains(QStringLiteral("/~general")), qPrintable(asked.join(u' ')));
        QCOMPARE(s.view->url().host(), workspaceHost);

        // A Promise's answer: the session cookie set by the redeem is used.
        const auto session = s.asyncResult(sessionFetch);
        QVERIFY(session.has_value());
        // The answer has the shape {"user": {"email": ...}}. Text that is not JSON, or lacks a
        // level, gives an empty string at the end and fails the comparison instead of crashing.
        const QJsonObject user =
            QJsonDocument::fromJson(session->toUtf8()).object()[QStringLiteral("user")].toObject();
        QCOMPARE(user[QStringLiteral("email")].toString(), demoEmail());

        // The page's own view of the user agent is read, which proves that the value set in
        // initTestCase reached the engine.
        QCOMPARE(s.result(QStringLiteral("navigator.userAgent")), TarvoConfig::webViewUserAgent());
        QVERIFY(!s.view->title().isEmpty());
        QCOMPARE(s.result(QStringLiteral("document.title")), s.view->title());
    }

    void scriptResults_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("async");
        // An empty optional stands for no answer, which keeps it apart from a script that returns
        // an empty string.
        QTest::addColumn<std::optional<QString>>("expected");
        using Text = std::optional<QString>;
        // Strings come back bare and other values as JSON text: 'a' + 'b' gives ab without quotes,
        // while 6 * 7 gives the two characters 42.
        QTest::newRow("text") << "'a' + 'b'" << false << Text(QStringLiteral("ab"));
        QTest::newRow("object as JSON")
            << "({a: 1, b: [true]})" << false << Text(QStringLiteral("{\"a\":1,\"b\":[true]}"));
        QTest::newRow("number") << "6 * 7" << false << Text(QStringLiteral("42"));
        QTest::newRow("throws") << "(function () { throw new Error('x'); })()" << false << Text();
        QTest::newRow("undefined") << "undefined" << false << Text();
        // The loop holds the page for 2500 ms against the 1500 ms limit in scriptResults, so
        // 'late' arrives about 1000 ms after the caller has given up and must not count. The page
        // stays busy for that second, and the next row still has roughly 500 ms of its own limit
        // left.
        QTest::newRow("busy past the limit")
            << "(function () { var t = Date.now(); while (Date.now() - t < 2500) {} return 'late'; "
               "})()"
            << false << Text();
        // The trailing semicolon is part of the case: a script may be written as a statement, not
        // just as a bare expression.
        QTest::newRow("promise of text")
            << "Promise.resolve('done');" << true << Text(QStringLiteral("done"));
        // A value that is no Promise is accepted as well; drainChannel() relies on this.
        QTest::newRow("plain value") << "'now'" << true << Text(QStringLiteral("now"));
        QTest::newRow("promise of object") << "new Promise(function (r) { setTimeout(function () "
                                              "{ r({ok: true}); }, 20); })"
                                           << true << Text(QStringLiteral("{\"ok\":true}"));
        QTest::newRow("rejected") << "Promise.reject(new Error('no'))" << true << Text();
        QTest::newRow("throws at once") << "nosuchname.call()" << true << Text();
        // This text cannot even be parsed, unlike the row above, which fails while running. Both
        // have to end as an empty result.
        QTest::newRow("syntax error") << "(((" << true << Text();
        // Nothing in the page ever ends this one, so only the time limit can.
        QTest::newRow("never settles") << "new Promise(function () {})" << true << Text();
    }

    void scriptResults() {
        QFETCH(QString, script);
        QFETCH(bool, async);
        QFETCH(std::optional<QString>, expected);
        // Loads a page only if the view is elsewhere, so a single row can be run alone while a
        // full run reuses one document for the whole table.
        if (shell_->view->url().host() != workspaceHost)
            QVERIFY(shell_->open(standin_.url(workspaceHost, QStringLiteral("/~general")),
                                 QStringLiteral("/~general")));
        // The limit must stay below the 2500 ms of the busy row and well above the 20 ms timer of
        // the Promise row.
        const auto got = async ? shell_->asyncResult(script, 1500) : shell_->result(script, 1500);
        QCOMPARE(got, expected);
    }

    // The answer reaches the caller however the caller waits, rather than vanish with the object
    // that carried it.
    void answerArrivesWhileDeferredDeletesRun_data() {
        QTest::addColumn<bool>("async");
        QTest::addColumn<int>("timeoutMs");
        QTest::newRow("script") << false << 30000;
        // With a limit of 0 the answer may be missing, so the test asks only whether the task
        // completes, not what it holds.
        QTest::newRow("script timed out") << false << 0;
        QTest::newRow("async script") << true << 30000;
        QTest::newRow("async script timed out") << true << 0;
    }
    void answerArrivesWhileDeferredDeletesRun() {
        QFETCH(bool, async);
        QFETCH(int, timeoutMs);
        // Each round starts a new task after the earlier one has completed. The task is polled
        // with isReady() instead of being handed to QCoro::waitFor, since the way of waiting is
        // what is tested here.
        for (int round = 0; round < 3; ++round) {
            auto task = async ? shell_->view->runAsyncScript(QStringLiteral("'x'"), timeoutMs)
                              : shell_->view->runScriptWithResult(QStringLiteral("'x'"), timeoutMs);
            QVERIFY(test::waitPassByPass([&] { return task.isReady(); }));
        }
    }

    void injectedScriptRunsAtStartAndWhenReady() {
        ViewUnderTest& s = *shell_;
        QVERIFY(s.open(standin_.url(workspaceHost, QStringLiteral("/~random")),
                       QStringLiteral("/~random")));
        // Every retry asks the page again, because the second run can come after the page has been
        // reported as finished. A third run would make the value 3 and fail.
        QTRY_COMPARE(s.result(QStringLiteral("window.__tarvoRuns")), QStringLiteral("2"));
        // Both interactive and complete are fine; what matters is that the second run did not
        // happen during parsing.
        QVERIFY(s.result(QStringLiteral("window.__tarvoReadyAtLastRun")) !=
                QStringLiteral("loading"));
    }

    void channelsDeliverFromProductPage() {
        ViewUnderTest& s = *shell_;
        // Posted while the document is parsed, before the web channel can have connected.
        const QString page =
            QStringLiteral("<!doctype html><html><head><title>early</title><script>"
                           "window.TarvoShare.postMessage('{\"url\":\"early\"}');"
                           "</script></head><body>early</body></html>");
        // Gives the workspace host a page of the test's making, so the early post comes from an
        // address that is entitled to the channels.
        standin_.control("POST", QStringLiteral("/control/routes"),
                         QJsonObject{{QStringLiteral("host"), workspaceHost},
                                     {QStringLiteral("path"), QStringLiteral("/channel-probe")},
                                     {QStringLiteral("body"), page},
                                     {QStringLiteral("contentType"),
                                      QStringLiteral("text/html; charset=utf-8")}});
        // Must come before the load, since the page posts while it is still being parsed.
        s.messages.clear();
        QVERIFY(s.open(standin_.url(workspaceHost, QStringLiteral("/channel-probe")),
                       QStringLiteral("/channel-probe")));
        // The message may reach the app after the page has finished, hence the retries. Comparing
        // the whole list also shows that it was delivered exactly once.
        QTRY_COMPARE(s.messages, QStringList{QStringLiteral("TarvoShare:{\"url\":\"early\"}")});

        // The last post passes a number, which has to arrive as the text 7.
        s.view->runScript(QStringLiteral("TarvoHaptics.postMessage('heart');"
                                         "TarvoNuggets.postMessage('tarvo-nugget:v1{}');"
                                         "TarvoShare.postMessage(7);"));
        // One early message and three new ones make 4. The comparison below skips the early one
        // and also fixes the order across different channels.
        QTRY_COMPARE(s.messages.size(), 4);
        QCOMPARE(s.messages.mid(1), (QStringList{QStringLiteral("TarvoHaptics:heart"),
                                                 QStringLiteral("TarvoNuggets:tarvo-nugget:v1{}"),
                                                 QStringLiteral("TarvoShare:7")}));
        standin_.control("DELETE", QStringLiteral("/control/routes"));
    }

    void foreignPageGetsNoChannel() {
        ViewUnderTest& s = *shell_;
        // The page tries to post during parsing, and the test tries again after loading, so a
        // channel that shows up late would be noticed too.
        test::LoopbackHttpServer foreign(test::LoopbackHttpServer::page(
            "<!doctype html><html><head><title>foreign</title><script>"
            "window.TarvoShare.postMessage('from the start');"
            "</script></head><body>foreign</body></html>"));
        QVERIFY(foreign.start());
        // Guards the premise: if this address counted as an in-app one, the empty message list
        // would no longer be the right expectation.
        QVERIFY(!TarvoConfig::isAllowedInAppUri(foreign.url()));
        s.messages.clear();
        QVERIFY(s.open(foreign.url(QStringLiteral("/page")), QStringLiteral("/page")));
        s.view->runScript(QStringLiteral("TarvoNuggets.postMessage('later');"));
        // An empty list proves something only after a round trip; without it the check could run
        // before a wrongly delivered message arrives.
        s.drainChannel();
        QVERIFY2(s.messages.isEmpty(), qPrintable(s.messages.join(u'|')));
    }

    // A local name over plain http is no product page even in developer mode: any program on the
    // machine can serve it. It gets neither the channels nor the clipboard.
    void plainHttpLocalPageGetsNoChannelNorClipboard() {
        ViewUnderTest& s = *shell_;
        test::LoopbackHttpServer local(
            test::LoopbackHttpServer::page("<!doctype html><html><head><title>local</title><script>"
                                           "window.TarvoShare.postMessage('from the start');"
                                           "</script></head><body>local</body></html>"));
        QVERIFY(local.start());
        QUrl url = local.url(QStringLiteral("/page"));
        // Only the name changes; scheme and port stay those of the running server. Names under
        // .localhost lead to the loopback address, so the same server answers.
        url.setHost(QStringLiteral("evil.localhost"));
        s.messages.clear();
        QVERIFY(s.open(url, QStringLiteral("/page")));
        s.view->runScript(QStringLiteral("TarvoNuggets.postMessage('later');"));
        s.drainChannel();
        QVERIFY2(s.messages.isEmpty(), qPrintable(s.messages.join(u'|')));
        // Read while the local page is still showing, after its load had the chance to change the
        // settings. Reading and pasting are separate switches, so both are checked.
        const QWebEngineSettings* settings = s.view->page()->settings();
        QVERIFY(!settings->testAttribute(QWebEngineSettings::JavascriptCanAccessClipboard));
        QVERIFY(!settings->testAttribute(QWebEngineSettings::JavascriptCanPaste));
    }

    void newWindowRequestsGoThroughHandler() {
        ViewUnderTest& s = *shell_;
        QVERIFY(s.open(standin_.url(workspaceHost, QStringLiteral("/~general")),
                       QStringLiteral("/~general")));

        // Allowed: opens in this view.
        const QUrl inApp = standin_.url(workspaceHost, QStringLiteral("/~ops"));
        s.requests.clear();
        // Created before the script runs, so that the end of the load it starts cannot be missed.
        QSignalSpy finished(s.view.get(), &WebView::pageFinished);
        s.view->runScript(QStringLiteral("window.open('%1', '_blank');").arg(inApp.toString()));
        QTRY_VERIFY_WITH_TIMEOUT(s.view->url().path() == QStringLiteral("/~ops"), 20000);
        // The address changes when the navigation commits; the script below needs the document.
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() && finished.last().at(0).toUrl().path() ==
                                                            QStringLiteral("/~ops"),
                                 20000);
        // The list was cleared just before the script, so its first entry is the window request
        // itself and not a left-over of the page load.
        QVERIFY(!s.requests.isEmpty());
        QCOMPARE(s.requests.first().url, inApp);
        QVERIFY(s.requests.first().isNewWindow);
        // Decided once, not a second time when loaded here.
        QCOMPARE(std::count_if(s.requests.cbegin(), s.requests.cend(),
                               [&](const auto& r) { return r.url == inApp; }),
                 1);

        // Refused: the handler had its say and the view stays; a link with target=_blank too.
        const QUrl outside(QStringLiteral("https://elsewhere.example/x"));
        // From here the handler blocks this one host, while the in-app address stays allowed.
        s.refuse = [&](const QUrl& url) { return url.host() == outside.host(); };
        s.requests.clear();
        s.view->runScript(QStringLiteral("var a = document.createElement('a');"
                                         "a.href = '%1'; a.target = '_blank';"
                                         "document.body.appendChild(a); a.click();")
                              .arg(outside.toString()));
        // The script call does not wait, so the request may be recorded some time later.
        QTRY_VERIFY(!s.requests.isEmpty());
        QCOMPARE(s.requests.first().url, outside);
        QVERIFY(s.requests.first().isNewWindow);
        // Gives a wrongly allowed navigation a round trip to show itself before the address is
        // compared.
        s.drainChannel();
        QCOMPARE(s.view->url().path(), QStringLiteral("/~ops"));
        // The predicate refers to a local of this test, while shell_ lives on, so it is removed
        // before the local goes away.
        s.refuse = nullptr;
    }

    // Only a link click counts as the user's: a frame the page adds loads without one, and a
    // window a script opens outside any click is not the user's either.
    void gesturesAreTold() {
        ViewUnderTest& s = *shell_;
        QVERIFY(s.open(standin_.url(workspaceHost, QStringLiteral("/~general")),
                       QStringLiteral("/~general")));
        const QUrl frame(QStringLiteral("https://frames.example/ad"));
        const QUrl popup(QStringLiteral("https://popups.example/x"));
        const QUrl link(QStringLiteral("https://links.example/y"));
        // All three addresses are refused after being recorded, so the test needs no server behind
        // them and the page stays in place for the next step.
        s.refuse = [](const QUrl& url) { return url.host().endsWith(QLatin1String(".example")); };
        s.requests.clear();
        // The timer makes window.open run from a callback instead of directly from the injected
        // script, with no click behind it.
        s.view->runScript(QStringLiteral("var f = document.createElement('iframe'); f.src = '%1';"
                                         "document.body.appendChild(f);"
                                         "setTimeout(function () { window.open('%2'); }, 10);")
                              .arg(frame.toString(), popup.toString()));
        // The pointer leads into the list, which may move when another request is recorded. Look
        // the entry up again for each use instead of keeping it.
        const auto find = [&](const QUrl& url) -> const WebView::NavigationRequest* {
            for (const auto& r : s.requests)
                if (r.url == url)
                    return &r;
            return nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(find(frame) && find(popup), 20000);
        QVERIFY(!find(frame)->isMainFrame);
        QVERIFY(!find(frame)->userGesture);
        QVERIFY(!find(popup)->userGesture);
        // Has to follow the popup check: a real click gives the page user activation, and the
        // popup is meant to be opened without any.
        QTest::mouseClick(s.view->widget(), Qt::LeftButton); // focus, no link under it
        s.view->runScript(QStringLiteral("var a = document.createElement('a'); a.href = '%1';"
                                         "document.body.appendChild(a); a.click();")
                              .arg(link.toString()));
        QTRY_VERIFY_WITH_TIMEOUT(find(link), 20000);
        // The click was made by script, yet it is a link navigation, and that is what the handler
        // is told as the user's gesture.
        QVERIFY(find(link)->userGesture);
        s.refuse = nullptr;
    }

    void refusedNavigationIsNoLoadError() {
        ViewUnderTest& s = *shell_;
        QVERIFY(s.open(standin_.url(workspaceHost, QStringLiteral("/~general")),
                       QStringLiteral("/~general")));
        // Attached after the page has loaded, so it counts only what the refused navigation
        // causes.
        QSignalSpy errors(s.view.get(), &WebView::loadError);
        const QUrl console = standin_.url(workspaceHost, QStringLiteral("/console/settings"));
        // Matching the path alone is enough, because the target is on the same host as the page
        // and only its path differs.
        s.refuse = [&](const QUrl& url) { return url.path() == console.path(); };
        s.requests.clear();
        s.view->runScript(QStringLiteral("location.href = '%1';").arg(console.toString()));
        QTRY_VERIFY(std::any_of(s.requests.cbegin(), s.requests.cend(),
                                [&](const auto& r) { return r.url == console; }));
        // A move within the page, asked after the refusal, is seen after anything the refusal
        // would have reported.
        s.view->runScript(QStringLiteral("location.hash = 'after'; 'ok'"));
        // A change of the fragment stays within the document, so the path can still be compared
        // with /~general afterwards.
        QTRY_COMPARE_WITH_TIMEOUT(s.view->url().fragment(), QStringLiteral("after"), 20000);
        QCOMPARE(errors.count(), 0);
        QCOMPARE(s.view->url().path(), QStringLiteral("/~general"));
        s.refuse = nullptr;
    }

    void httpErrorStatusIsAPageNotALoadError() {
        ViewUnderTest& s = *shell_;
        // The server answers properly, with a body, but with status 500. That differs from a
        // connection that fails, which is the case loadError is for.
        standin_.control("POST", QStringLiteral("/control/routes"),
                         QJsonObject{{QStringLiteral("host"), workspaceHost},
                                     {QStringLiteral("path"), QStringLiteral("/broken")},
                                     {QStringLiteral("status"), 500},
                                     {QStringLiteral("body"),
                                      QStringLiteral("<html><body>site error page</body></html>")},
                                     {QStringLiteral("contentType"), QStringLiteral("text/html")}});
        QSignalSpy errors(s.view.get(), &WebView::loadError);
        QVERIFY(s.open(standin_.url(workspaceHost, QStringLiteral("/broken")),
                       QStringLiteral("/broken")));
        QCOMPARE(errors.count(), 0);
        // Reading the text shows that the site's own error page is displayed and not one made up
        // by the engine.
        QCOMPARE(s.result(QStringLiteral("document.body.innerText")),
                 QStringLiteral("site error page"));
        standin_.control("DELETE", QStringLiteral("/control/routes"));
    }

    void certificateRule_data() {
        QTest::addColumn<bool>("developerMode");
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("accepted");
        // The rows expect acceptance only when three things hold together: developer mode, https,
        // and a host that is localhost or ends in .localhost. Each refused row breaks one of them.
        QTest::newRow("stand-in host")
            << true << QUrl(QStringLiteral("https://tarvo.halvern.localhost/")) << true;
        // QUrl turns the host into lower case, and the port has no bearing on the rule.
        QTest::newRow("localhost with port")
            << true << QUrl(QStringLiteral("https://LOCALHOST:8443/")) << true;
        QTest::newRow("production mode")
            << false << QUrl(QStringLiteral("https://tarvo.localhost/")) << false;
        QTest::newRow("production host")
            << true << QUrl(QStringLiteral("https://tarvo.work/")) << false;
        // Here and in the next row localhost appears in the name but is not its last label, so a
        // plain search for the word would wrongly accept both.
        QTest::newRow("look-alike")
            << true << QUrl(QStringLiteral("https://evil-localhost.example/")) << false;
        QTest::newRow("suffix trick")
            << true << QUrl(QStringLiteral("https://localhost.example.com/")) << false;
        QTest::newRow("plain http")
            << true << QUrl(QStringLiteral("http://tarvo.localhost/")) << false;
    }

    void certificateRule() {
        QFETCH(bool, developerMode);
        QFETCH(QUrl, url);
        QFETCH(bool, accepted);
        // The mode is passed in as an argument, so the rule is tested without a view and without
        // touching the global mode.
        QCOMPARE(acceptsUntrustedCertificate(url, developerMode), accepted);
    }

    void standinCertificateRefusedInProduction() {
        // A fresh profile and host: the engine remembers certificates it was told to accept.
        TarvoConfig::setLaunchDeveloperMode(false);
        auto* profile = WebProfile::create(dir_.filePath(QStringLiteral("production")), this);
        {
            ViewUnderTest s(profile);
            QSignalSpy errors(s.view.get(), &WebView::loadError);
            QSignalSpy finished(s.view.get(), &WebView::pageFinished);
            s.view->load(
                standin_.url(QStringLiteral("tarvo.acme.localhost"), QStringLiteral("/~general")));
            // The refusal has to be reported once, with a text, and without a pageFinished for the
            // page that never came.
            QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 20000);
            QVERIFY(!errors.first().at(0).toString().isEmpty());
            QCOMPARE(finished.count(), 0);
        }
        TarvoConfig::setLaunchDeveloperMode(true);
        delete profile;
    }

    void developerModeExceptionsStayThere() {
        // The directory is set before the first WebProfile::app() call, so the app's profiles get
        // a place inside the temporary directory.
        WebStorage::setAppDir(dir_.filePath(QStringLiteral("app")));
        QWebEngineProfile* developer = WebProfile::app();
        {
            ViewUnderTest s(developer);
            QVERIFY(
                s.open(standin_.url(QStringLiteral("tarvo.localhost"), QStringLiteral("/login")),
                       QStringLiteral("/login")));
        }
        // Switched to production in the same run: another profile, which trusts nothing of it.
        TarvoConfig::setLaunchDeveloperMode(false);
        QWebEngineProfile* production = WebProfile::app();
        QVERIFY(production != developer);
        {
            ViewUnderTest s(production);
            QSignalSpy errors(s.view.get(), &WebView::loadError);
            s.view->load(standin_.url(QStringLiteral("tarvo.localhost"), QStringLiteral("/login")));
            // The same address loaded without trouble in the developer profile a moment ago, so
            // the error comes from the switch of mode and not from the server.
            QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 20000);
        }
        TarvoConfig::setLaunchDeveloperMode(true);
        // Switching back returns the earlier object, not a third one. The test does not delete
        // either profile, since app() hands out the same one again.
        QCOMPARE(WebProfile::app(), developer);
    }

    void cookiesPersistAcrossProfiles() {
        const QString storage = dir_.filePath(QStringLiteral("persistent"));
        {
            auto* profile = WebProfile::create(storage, nullptr);
            {
                ViewUnderTest s(profile);
                QVERIFY(
                    s.open(redeemUri(QStringLiteral("/~general")), QStringLiteral("/~general")));
                // Confirms that the first profile is signed in; otherwise a missing session later
                // would say nothing about storage.
                QVERIFY(s.asyncResult(sessionFetch).value_or(QString()).contains(demoEmail()));
            }
            // The first profile is gone before a second one opens the same directory, so the
            // session found next can only have come from disk.
            delete profile;
        }
        auto* profile = WebProfile::create(storage, nullptr);
        {
            ViewUnderTest s(profile);
            // Opens the page directly, without a new hand-off, so no fresh cookie is set on the
            // way.
            QVERIFY(s.open(standin_.url(workspaceHost, QStringLiteral("/~general")),
                           QStringLiteral("/~general")));
            const auto session = s.asyncResult(sessionFetch);
            QVERIFY2(session.value_or(QString()).contains(demoEmail()),
                     qPrintable(session.value_or(QStringLiteral("(none)"))));
        }
        delete profile;

        // The session came from the directory, not from the process: a new directory has none.
        auto* fresh = WebProfile::create(dir_.filePath(QStringLiteral("fresh")), nullptr);
        {
            ViewUnderTest s(fresh);
            const QString path = QStringLiteral("/api/auth/session");
            // Opens the session address itself as a page, so its answer can be read as the text of
            // the document.
            QVERIFY(s.open(standin_.url(workspaceHost, path), path));
            const auto body = s.result(QStringLiteral("document.body.innerText"));
            QVERIFY2(body.has_value() && !body->contains(demoEmail()), qPrintable(*body));
        }
        delete fresh;
    }
};

// The moc file is included after the class because a Q_OBJECT class declared in a .cpp file needs
// its generated code in the same translation unit.
TARVO_PRIVATE_NETWORK_TEST_MAIN(TestQtWebViewE2e)
#include "test_qt_web_view_e2e.moc"
