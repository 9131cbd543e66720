/*
 * Sorts a URL into one rule by a fixed order of tests; the first that matches wins. After the
 * validity check, hand-off pages are settled, and the login, operator and identity provider tests
 * come before the in-app test, which could otherwise allow such a page. Whatever matches nothing
 * is external.
 */
#include "shell_navigation_policy.h"

#include "config/tarvo_config.h"
#include "native/signin/session_bridge.h"
#include "ui/workspace/workspace_shell_paths.h"

namespace tarvo::shell {

NavigationRule classifyNavigation(const QUrl& url, const QString& workspaceHost,
                                  const QStringList& handoffCodes) {
    if (!url.isValid() || url.isEmpty())
        return NavigationRule::unparsable;
    const QString path = url.path().toLower();
    // A foreign site could name its own page ".../api/auth/handoff" to be shown inside the app;
    // only the product's and this workspace's hand-off pages stay.
    const QString host = TarvoConfig::normalizeHost(url.host());
    const QString ownHost = TarvoConfig::normalizeHost(workspaceHost.trimmed());
    if (isHandoffPath(path)) {
        // An empty own host never counts as trusted, or a URL without a host could match it. A
        // trusted host with a missing or unknown code gives foreignHandoff; an untrusted host
        // gives external.
        const bool trustedHost = TarvoConfig::isAllowedInAppUri(url) ||
                                 (!ownHost.isEmpty() && host == ownHost &&
                                  url.scheme().toLower() == QLatin1String("https"));
        const QString code = SessionBridge::handoffCode(url);
        if (trustedHost && !code.isEmpty() && handoffCodes.contains(code))
            return NavigationRule::handoff;
        return trustedHost ? NavigationRule::foreignHandoff : NavigationRule::external;
    }
    // "/login" and "/login/x" match, "/loginhelp" does not.
    if (path == QLatin1String("/login") || path.startsWith(QLatin1String("/login/")))
        return NavigationRule::login;
    if (SessionBridge::isOperatorPath(path) || path.contains(QLatin1String("/console")))
        return NavigationRule::operatorPage;
    if (TarvoConfig::isOAuthNavigation(url))
        return NavigationRule::identityProvider;
    if (TarvoConfig::isAllowedInAppUri(url))
        return NavigationRule::inApp;
    return NavigationRule::external;
}

bool allowsInWebView(NavigationRule rule) {
    return rule == NavigationRule::handoff || rule == NavigationRule::inApp;
}

} // namespace tarvo::shell
