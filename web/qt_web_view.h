#pragma once

#include "ui/web/site_settings_store.h"
#include "ui/workspace/web_view.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

class QMenu;
class QWebChannel;
class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace tarvo {

class PageBridge;
class ScriptWaiter;
class WebPage;

// The shell's web view on Qt WebEngine. Page channels and the answers of asynchronous scripts
// travel over one web channel in the page's main world; channel messages are delivered only
// while the page is on one of the product's own hosts.
class QtWebView : public WebView {
    Q_OBJECT
public:
    QtWebView(QWebEngineProfile* profile, QWidget* parent);
    ~QtWebView() override;

    QWidget* widget() override;

    void setUserAgent(const QString& userAgent) override;
    void setNavigationHandler(NavigationHandler handler) override;
    void addPageChannel(const QString& name, ChannelHandler handler) override;
    void setInjectedScript(const QString& script) override;

    void load(const QUrl& url) override;
    void reload() override;
    void runScript(const QString& script) override;
    QCoro::Task<std::optional<QString>> runScriptWithResult(QString script, int timeoutMs) override;
    // `script` is an expression (a trailing ";" is dropped) whose value may be a Promise.
    QCoro::Task<std::optional<QString>> runAsyncScript(QString script, int timeoutMs) override;
    QString title() const override;
    QUrl url() const override;
    void zoom(Zoom step) override;
    double zoomFactor() const override;
    void findText(const QString& text, bool backward) override;
    void edit(Edit command) override;
    void step(Step direction) override;
    DownloadList* downloads() const override;

    QWebEnginePage* page() const;
    WebPage* webPage() const { return page_; }
    // The menu of the last context-menu request: spelling suggestions for a misspelled word
    // first, then the engine's own items.
    QMenu* createContextMenu(QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void onMessagePosted(const QString& channel, const QString& text);
    void installBootstrap();
    ScriptWaiter* newWaiter(const QString& id);
    void applyHostZoom();
    void watchForWheel(QObject* child);

    QPointer<QWebEngineView> view_;
    WebPage* page_ = nullptr;
    QWebChannel* channel_ = nullptr;
    PageBridge* bridge_ = nullptr;
    QStringList channelNames_;
    QHash<QString, ChannelHandler> channelHandlers_;
    QHash<QString, QPointer<ScriptWaiter>> waiters_;
    SiteSettingsStore siteSettings_;
};

} // namespace tarvo
