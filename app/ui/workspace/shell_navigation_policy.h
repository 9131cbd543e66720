#pragma once

#include <QUrl>

namespace tarvo::shell {

// What the shell does with one navigation request, in the order the rules are tried.
enum class NavigationRule {
    unparsable,       // block
    handoff,          // allow: the sign-in hand-off redeem page of a product or workspace host
    login,            // block; raise the sign-in banner
    operatorPage,     // block; open in the browser with the console message
    identityProvider, // block; raise the sign-in banner, the provider page is not opened
    inApp,            // allow: one of the product's own hosts
    external,         // block; hand to the system browser or the system's handler
};

// `workspaceHost`: the shell's own workspace host, whose hand-off page is trusted even when it is
// not one of the product's fixed hosts.
NavigationRule classifyNavigation(const QUrl& url, const QString& workspaceHost = {});
bool allowsInWebView(NavigationRule rule);

} // namespace tarvo::shell
