#pragma once

#include <QString>

namespace tarvo::shell {

// What the sign-in banner and the signed-out pane say while a browser sign-in is in flight.
inline const QString kWaitingForBrowser =
    QStringLiteral("Finish signing in in the browser; TARVO brings you back here.");
inline const QString kOpenBrowserAgain = QStringLiteral("Open browser again");

} // namespace tarvo::shell
