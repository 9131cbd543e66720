#pragma once

#include <QUrl>

namespace tarvo::platform {
class UrlLauncher;
}

namespace tarvo {

class NativeLoginGate;

// The browser road of sign-in: the platform's login page in the system browser.
class OAuthBrowser {
public:
    OAuthBrowser(platform::UrlLauncher& launcher, NativeLoginGate& gate)
        : launcher_(launcher)
        , gate_(gate) {}

    // False at once when the gate refuses; else whether the browser opened. With a workspace
    // host, the sign-in finishes in that space.
    bool openSystemLogin(const QString& workspaceHost = {});
    // The login page again while a sign-in is in flight (the user closed the tab): bypasses the
    // gate, and the completion still counts as one this app started.
    bool reopenSystemLogin(const QString& workspaceHost = {});
    bool open(const QUrl& uri);

private:
    platform::UrlLauncher& launcher_;
    NativeLoginGate& gate_;
};

} // namespace tarvo
