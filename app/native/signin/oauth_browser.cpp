/*
 * Opens the login page in the system browser and tells the gate about each login page that did
 * open, since its completion check relies on that record. A launcher that throws counts as not
 * opened.
 */
#include "oauth_browser.h"

#include "config/tarvo_config.h"
#include "native/signin/native_login_gate.h"
#include "platform/launcher/url_launcher.h"

namespace tarvo {

bool OAuthBrowser::openSystemLogin(const QString& workspaceHost) {
    if (!gate_.tryBegin())
        return false;
    return reopenSystemLogin(workspaceHost);
}

bool OAuthBrowser::reopenSystemLogin(const QString& workspaceHost) {
    const bool opened = open(TarvoConfig::systemBrowserLoginUri(workspaceHost));
    if (opened)
        gate_.recordBrowserSignInStarted();
    return opened;
}

bool OAuthBrowser::open(const QUrl& uri) {
    try {
        return launcher_.launch(uri);
    } catch (...) {
        return false;
    }
}

} // namespace tarvo
