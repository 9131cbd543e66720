/*
 * Builds a QtWebView on WebProfile::app() and hands its ownership to the caller.
 */
#include "ui/workspace/web_view_factory.h"

#include "ui/workspace/qt_web_view.h"
#include "ui/workspace/web_profile.h"

namespace tarvo {

std::unique_ptr<WebView> createWebView(QWidget* parent) {
    return std::make_unique<QtWebView>(WebProfile::app(), parent);
}

} // namespace tarvo
