/*
 * Turns each navigation request into an allow or block answer and carries out what goes with it.
 * decide asks classifyNavigation for the rule, then acts on it, calling the sign-in callback,
 * opening the system browser or writing a log line, and last takes the answer from
 * allowsInWebView. The actions never change that answer.
 */
#include "shell_navigation_handler.h"

#include "platform/launcher/url_launcher.h"
#include "theme/tarvo_snack.h"
#include "ui/workspace/shell_navigation_policy.h"

#include <QCoreApplication>
#include <QTimer>

namespace tarvo {

ShellNavigationHandler::ShellNavigationHandler(Context context)
    : context_(std::move(context)) {}

WebView::NavigationDecision
ShellNavigationHandler::decide(const WebView::NavigationRequest& request) {
    using Rule = shell::NavigationRule;
    // handoffCodes and sentToSignIn are called without a test for empty, so the Context must fill
    // both.
    const Rule rule =
        shell::classifyNavigation(request.url, context_.workspaceHost, context_.handoffCodes());
    // A sub-frame or new window that goes to a sign-in is still reported, but with takesPage
    // false, because the page itself stays.
    const bool takesPage = request.isMainFrame && !request.isNewWindow;
    switch (rule) {
    case Rule::login:
        context_.sentToSignIn(true, takesPage);
        break;
    case Rule::operatorPage:
        // A frame or a script cannot send the user to the browser: only a click can.
        if (!request.userGesture)
            break;
        launchExternally(request.url);
        TarvoSnack::show(
            context_.page,
            QCoreApplication::translate(
                "tarvo::WorkspaceShellPage",
                "Console and integrations open in the browser — this app is for chat."),
            context_.daypart);
        break;
    case Rule::identityProvider:
        context_.sentToSignIn(false, takesPage);
        break;
    case Rule::foreignHandoff:
        qWarning("Workspace shell: refused a hand-off page this app did not ask for");
        break;
    case Rule::external:
        if (request.userGesture)
            launchExternally(request.url);
        else
            qInfo("Workspace shell: a page tried to open another site without a click; refused");
        break;
    case Rule::unparsable:
    case Rule::handoff:
    case Rule::inApp:
        break;
    }
    return shell::allowsInWebView(rule) ? WebView::NavigationDecision::allow
                                        : WebView::NavigationDecision::block;
}

void ShellNavigationHandler::launchExternally(const QUrl& url) {
    // With no launcher the request is dropped here; decide still blocks it.
    if (!context_.launcher)
        return;
    // Not awaited: the decision is answered first, and a failure only leaves a diagnostic line.
    QTimer::singleShot(0, context_.launcher,
                       [launcher = context_.launcher, url] { launcher->launch(url); });
}

} // namespace tarvo
