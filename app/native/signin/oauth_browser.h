#pragma once

#include <QUrl>

namespace tarvo::platform {
class UrlLauncher;
}

namespace tarvo {

// The browser road of sign-in: the platform's login page in the system browser.
class OAuthBrowser {
public:
    explicit OAuthBrowser(platform::UrlLauncher& launcher)
        : launcher_(launcher) {}

    // False at once when the gate refuses; else whether the browser opened.
    bool openSystemLogin();
    bool open(const QUrl& uri);

private:
    platform::UrlLauncher& launcher_;
};

} // namespace tarvo
