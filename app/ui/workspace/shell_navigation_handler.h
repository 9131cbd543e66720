#pragma once

#include "ui/workspace/web_view.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace tarvo {

class DaypartController;
namespace platform {
class UrlLauncher;
}

// Answers the shell's web view whether a navigation stays inside, and does what the refused ones
// ask for: the browser after a click, the sign-in panes.
class ShellNavigationHandler {
public:
    struct Context {
        QString workspaceHost;
        // The hand-off codes this app made for the shell, read at each navigation.
        std::function<const QStringList&()> handoffCodes;
        platform::UrlLauncher* launcher = nullptr;
        DaypartController* daypart = nullptr;
        // Where a notice is shown.
        QWidget* page = nullptr;
        // The page went to a sign-in; `ownLogin`: the workspace's own login page, `takesPage`:
        // the main frame went, not a sub-frame or a new window.
        std::function<void(bool ownLogin, bool takesPage)> sentToSignIn;
    };

    explicit ShellNavigationHandler(Context context);

    WebView::NavigationDecision decide(const WebView::NavigationRequest& request);

private:
    void launchExternally(const QUrl& url);

    Context context_;
};

} // namespace tarvo
