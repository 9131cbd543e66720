#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <qcorotask.h>

class QWidget;

namespace tarvo {

class DownloadList;

// The one web view of the workspace shell, shaped like the controller the shell drives. The app
// uses the Qt WebEngine implementation; tests of the shell's decisions use a double.
class WebView : public QObject {
    Q_OBJECT
public:
    enum class NavigationDecision { allow, block };
    struct NavigationRequest {
        QUrl url;
        bool isMainFrame = true;
        // target=_blank and window.open: allowed ones open in this view, no second window.
        bool isNewWindow = false;
        // A link the user followed or a window opened from a click, not a frame loading by
        // itself: only these may leave the app for the browser.
        bool userGesture = false;
    };
    using NavigationHandler = std::function<NavigationDecision(const NavigationRequest&)>;
    // How the page's renderer process ended.
    enum class RendererEnd { normal, abnormal, crashed, killed };
    Q_ENUM(RendererEnd)
    using ChannelHandler = std::function<void(const QString& message)>;

    using QObject::QObject;

    virtual QWidget* widget() = 0;

    virtual void setUserAgent(const QString& userAgent) = 0;
    // Asked for every navigation, main frame and sub-frames, redirects included.
    virtual void setNavigationHandler(NavigationHandler handler) = 0;
    // window.<name>.postMessage(text) reaches `handler`, only from pages of the product's own
    // hosts; messages sent before the channel connected are delivered, not lost.
    virtual void addPageChannel(const QString& name, ChannelHandler handler) = 0;
    // Run in every page when its document is created and again when it is ready.
    virtual void setInjectedScript(const QString& script) = 0;

    virtual void load(const QUrl& url) = 0;
    virtual void reload() = 0;
    virtual void runScript(const QString& script) = 0;
    // The script's value as text (a string as is, anything else as JSON); none when it failed
    // or gave no answer within `timeoutMs` (a hung renderer must not hold its caller forever).
    virtual QCoro::Task<std::optional<QString>> runScriptWithResult(QString script,
                                                                    int timeoutMs) = 0;
    // For a script whose value is a Promise of text; none when it failed or timed out.
    virtual QCoro::Task<std::optional<QString>> runAsyncScript(QString script, int timeoutMs) = 0;
    virtual QString title() const = 0;
    virtual QUrl url() const = 0;

    // Zoom by one level, or back to 100 %; each host keeps its own zoom.
    enum class Zoom { in, out, reset };
    virtual void zoom(Zoom) {}
    virtual double zoomFactor() const { return 1.0; }
    // Highlights the matches of `text` and moves to the next (or previous) one; empty text
    // clears. The outcome arrives as findResult.
    virtual void findText(const QString& text, bool backward) {
        Q_UNUSED(text)
        Q_UNUSED(backward)
    }
    // The page's own editing commands, as its context menu runs them.
    enum class Edit { undo, redo, cut, copy, paste, selectAll };
    virtual void edit(Edit) {}
    // A step back or forward in the page's history; nothing where there is none.
    enum class Step { back, forward };
    virtual void step(Step) {}
    // The downloads of the view's profile; none without a web engine.
    virtual DownloadList* downloads() const { return nullptr; }

Q_SIGNALS:
    void pageStarted(const QUrl& url);
    void pageFinished(const QUrl& url);
    // How far the current load is, 0 to 100.
    void loadProgress(int percent);
    // `url`: the page that could not be loaded, so it can be tried again.
    void loadError(const QUrl& url, const QString& description);
    void findResult(const QString& text, int activeMatch, int matchCount);
    // The page's renderer ended while the view lives: the view shows nothing until a new load.
    // Never sent while the view itself is being destroyed.
    void rendererGone(tarvo::WebView::RendererEnd end, int exitCode);
    void zoomChanged(double factor);
};

} // namespace tarvo
