/*
 * Stands in for a web view with a plain QWidget and no page engine, so nothing is loaded or run.
 * What the shell asks for is appended to public lists, while the test plays the page by emitting
 * signals or calling the handlers the shell registered. load() leaves url() and title() as they
 * were; finish() is what moves both to the new page.
 */
#pragma once

#include "ui/workspace/web_view.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace tarvo::testing {

// A WebView double: records what the shell asks of it, lets the test fire the page events, decide
// what scripts answer, and ask the shell's navigation handler and page channels.
class FakeWebView : public WebView {
public:
    using Answer = std::function<std::optional<QString>(const QString& script)>;

    explicit FakeWebView(QWidget* parent)
        : widget_(new QWidget(parent)) {}
    ~FakeWebView() override { delete widget_; }

    QWidget* widget() override { return widget_; }
    void setUserAgent(const QString& ua) override { userAgent = ua; }
    void setNavigationHandler(NavigationHandler handler) override { handler_ = std::move(handler); }
    // A second handler under the same name replaces the first.
    void addPageChannel(const QString& name, ChannelHandler handler) override {
        channels.insert(name, std::move(handler));
    }
    void setInjectedScript(const QString& script) override { injectedScript = script; }
    void load(const QUrl& url) override { loads << url; }
    void reload() override { ++reloads; }
    void runScript(const QString& script) override { scripts << script; }
    // The script is recorded before `answer` is called, and the coroutine completes without
    // suspending. With no `answer` set the result is nullopt; the int argument is ignored.
    QCoro::Task<std::optional<QString>> runScriptWithResult(QString script, int) override {
        resultScripts << script;
        co_return answer ? answer(script) : std::nullopt;
    }
    QCoro::Task<std::optional<QString>> runAsyncScript(QString script, int) override {
        asyncScripts << script;
        co_return asyncAnswer ? asyncAnswer(script) : std::nullopt;
    }
    QString title() const override { return title_; }
    QUrl url() const override { return url_; }
    void edit(Edit command) override { edits << command; }
    void step(Step direction) override { steps << direction; }

    // Test side.
    NavigationDecision navigate(const QUrl& url, bool mainFrame = true, bool newWindow = false,
                                bool userGesture = true) {
        // Until the shell sets a handler, every navigation is allowed.
        return handler_ ? handler_({url, mainFrame, newWindow, userGesture})
                        : NavigationDecision::allow;
    }
    void start(const QUrl& url) { Q_EMIT pageStarted(url); }
    void progress(int percent) { Q_EMIT loadProgress(percent); }
    // The url and title are stored before the signal, so a slot that reads them sees the finished
    // page. Leaving out `title` clears the previous one.
    void finish(const QUrl& url, const QString& title = {}) {
        url_ = url;
        title_ = title;
        Q_EMIT pageFinished(url);
    }
    // The renderer of the page at `url` ends.
    void endRenderer(const QUrl& url, RendererEnd end = RendererEnd::killed, int exitCode = 9) {
        // The signal does not carry the url, so it is stored first for slots that ask url().
        url_ = url;
        Q_EMIT rendererGone(end, exitCode);
    }
    // url() keeps its earlier value; the failed address travels only in the signal.
    void fail(const QString& description, const QUrl& url = {}) {
        Q_EMIT loadError(url, description);
    }
    // Calls the handler directly, so its effects are in place on return; false means no channel
    // has that name.
    bool post(const QString& channel, const QString& message) {
        const auto it = channels.constFind(channel);
        if (it == channels.constEnd())
            return false;
        (*it)(message);
        return true;
    }

    QString userAgent;
    QString injectedScript;
    QList<QUrl> loads;
    int reloads = 0;
    QList<Edit> edits;
    QList<Step> steps;
    QStringList scripts;
    QStringList resultScripts;
    QStringList asyncScripts;
    QHash<QString, ChannelHandler> channels;
    Answer answer;
    Answer asyncAnswer;

private:
    // The parent may delete the widget first; the pointer then reads null and the destructor's
    // delete does nothing.
    QPointer<QWidget> widget_;
    NavigationHandler handler_;
    QString title_;
    QUrl url_;
};

} // namespace tarvo::testing
