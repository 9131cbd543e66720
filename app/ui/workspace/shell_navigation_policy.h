#pragma once

#include <QStringList>
#include <QUrl>

namespace tarvo::shell {

// What the shell does with one navigation request, in the order the rules are tried.
enum class NavigationRule {
    unparsable,       // block
    handoff,          // allow: the hand-off page of a sign-in this app made for the shell
    foreignHandoff,   // block: a hand-off page with a code this app did not ask for
    login,            // block; raise the sign-in banner
    operatorPage,     // block; open in the browser with the console message
    identityProvider, // block; raise the sign-in banner, the provider page is not opened
    inApp,            // allow: one of the product's own hosts
    external,         // block; hand to the system browser or the system's handler
};

// `workspaceHost`: the shell's own workspace host, whose hand-off page is trusted even when it is
// not one of the product's fixed hosts. `handoffCodes`: the codes of the sign-ins this app made
// for the shell; a hand-off page with any other code would sign the view into someone else's
// account.
NavigationRule classifyNavigation(const QUrl& url, const QString& workspaceHost = {},
                                  const QStringList& handoffCodes = {});
bool allowsInWebView(NavigationRule rule);

} // namespace tarvo::shell
