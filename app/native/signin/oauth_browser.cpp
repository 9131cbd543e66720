#include "oauth_browser.h"

#include "config/tarvo_config.h"
#include "native/signin/native_login_gate.h"
#include "platform/launcher/url_launcher.h"

namespace tarvo {

bool OAuthBrowser::openSystemLogin() {
    if (!NativeLoginGate::tryBegin())
        return false;
    const bool opened = open(TarvoConfig::systemBrowserLoginUri());
    if (opened)
        NativeLoginGate::recordBrowserSignInStarted();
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
