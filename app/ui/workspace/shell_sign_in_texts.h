#pragma once

#include <QCoreApplication>
#include <QString>

namespace tarvo::shell {

// What the sign-in banner and the signed-out pane say while a browser sign-in is in flight.
inline const QString kWaitingForBrowser = QCoreApplication::translate(
    "tarvo::ShellSignInTexts", "Finish signing in in the browser; TARVO brings you back here.");
inline QString kOpenBrowserAgain() {
    return QCoreApplication::translate("tarvo::ShellSignInTexts", "Open browser again");
}

} // namespace tarvo::shell
