#pragma once

#include "ui/workspace/web_view.h"

#include <QWebEnginePage>

namespace tarvo {

class SitePermissions;

// The engine page of the shell's view: every navigation, new-window request included, goes
// through one handler, and certificate errors are answered on the spot.
class WebPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit WebPage(QWebEngineProfile* profile, QObject* parent = nullptr);

    void setNavigationHandler(WebView::NavigationHandler handler);
    // Whether the last main-frame navigation to `url` was refused by the handler.
    bool wasRefused(const QUrl& url) const;
    // Microphone, camera, screen and notification requests: asked per product host, refused
    // for any other.
    SitePermissions* permissions() const { return permissions_; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    void onNewWindowRequested(QWebEngineNewWindowRequest& request);
    void applyClipboardPolicy(const QUrl& url);
    WebView::NavigationDecision decide(const WebView::NavigationRequest& request) const;

    WebView::NavigationHandler navigationHandler_;
    QUrl lastRefused_;
    QUrl approvedNewWindow_;
    SitePermissions* permissions_ = nullptr;
};

} // namespace tarvo
