#include "web/web_page.h"

#include "config/tarvo_config.h"
#include "web/certificate_policy.h"
#include "web/site_permissions.h"
#include "web/web_profile.h"

#include <QWebEngineCertificateError>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineSettings>

namespace tarvo {

WebPage::WebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
    // The error must be answered inside the handler: a queued answer comes too late and the
    // engine has already refused the certificate.
    connect(
        this, &QWebEnginePage::certificateError, this,
        [](const QWebEngineCertificateError& error) {
            QWebEngineCertificateError answer = error;
            if (acceptsUntrustedCertificate(answer.url(), TarvoConfig::isDeveloperMode()))
                answer.acceptCertificate();
            else
                answer.rejectCertificate();
        },
        Qt::DirectConnection);
    connect(this, &QWebEnginePage::newWindowRequested, this, &WebPage::onNewWindowRequested,
            Qt::DirectConnection);
    permissions_ = new SitePermissions(WebProfile::siteSettingsPath(profile), this);
    connect(this, &QWebEnginePage::featurePermissionRequested, permissions_,
            &SitePermissions::request);
    connect(this, &QWebEnginePage::urlChanged, this, &WebPage::applyClipboardPolicy);
    applyClipboardPolicy(QUrl());
}

void WebPage::applyClipboardPolicy(const QUrl& url) {
    // The engine has no question for the clipboard: the product's pages over https have it, no
    // other.
    const bool product = TarvoConfig::isSecureProductUri(url);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, product);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanPaste, product);
}

void WebPage::setNavigationHandler(WebView::NavigationHandler handler) {
    navigationHandler_ = std::move(handler);
}

bool WebPage::wasRefused(const QUrl& url) const {
    return !lastRefused_.isEmpty() && lastRefused_ == url;
}

WebView::NavigationDecision WebPage::decide(const WebView::NavigationRequest& request) const {
    if (!navigationHandler_)
        return WebView::NavigationDecision::allow;
    return navigationHandler_(request);
}

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (isMainFrame && !approvedNewWindow_.isEmpty() && url == approvedNewWindow_) {
        // Already decided as a new-window request; one navigation, one decision.
        approvedNewWindow_.clear();
        lastRefused_.clear();
        return true;
    }
    approvedNewWindow_.clear();
    const bool allowed =
        decide({.url = url,
                .isMainFrame = isMainFrame,
                .userGesture = type == QWebEnginePage::NavigationTypeLinkClicked}) ==
        WebView::NavigationDecision::allow;
    if (isMainFrame)
        lastRefused_ = allowed ? QUrl() : url;
    return allowed;
}

void WebPage::onNewWindowRequested(QWebEngineNewWindowRequest& request) {
    // No second window: an allowed target opens here, anything else was already handed on by
    // the handler. Left unanswered, the request makes no window.
    const QUrl url = request.requestedUrl();
    if (!url.isValid() || url.isEmpty())
        return;
    if (decide({.url = url,
                .isMainFrame = true,
                .isNewWindow = true,
                .userGesture = request.isUserInitiated()}) == WebView::NavigationDecision::allow) {
        approvedNewWindow_ = url;
        load(url);
    }
}

} // namespace tarvo
