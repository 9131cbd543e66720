#pragma once

#include <QString>
#include <QUrl>

namespace tarvo {

// Helpers between the app's sign-in and the workspace web app's own session.
class SessionBridge {
public:
    SessionBridge() = delete;

    // The page that redeems a one-time code on the workspace origin and continues at the callback,
    // which is always a path on that origin.
    static QUrl handoffRedeemUri(const QString& callbackPath, const QString& code,
                                 const QString& origin = {});
    // Console and settings pages live on the web, not in the shell.
    static bool isOperatorPath(const QString& path);
    // Strips one level of JavaScript string quoting from a page script's answer.
    static QString unwrapJsString(const QString& value);
};

} // namespace tarvo
