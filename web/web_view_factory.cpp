/*
 * Builds the Qt WebEngine view on the profile shared within the current mode.
 */
#include "web/web_view_factory.h"

#include "web/qt_web_view.h"
#include "web/web_profile.h"

namespace tarvo {

std::unique_ptr<WebView> createWebView(QWidget* parent) {
    return std::make_unique<QtWebView>(WebProfile::app(), parent);
}

} // namespace tarvo
