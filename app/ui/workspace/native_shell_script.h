#pragma once

#include <QString>
#include <QStringList>

namespace tarvo::shell {

// The 18 lines of the style element "tarvo-native-style", in order.
const QStringList& nativeShellStyleLines();
// Marks the page as running in the native shell and adds the style element once. Safe to run
// any number of times; returns "ok-desktop", "ok" or the error's text.
const QString& nativeShellScript();
// The page's visible text, cut to its first `maxChars` characters; empty without a body.
QString pageTextScript(int maxChars);

} // namespace tarvo::shell
