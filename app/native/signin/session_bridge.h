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
    // The platform's sign-in endpoints (/api/auth/...): a link or a payload never opens them, so
    // no one can hand the app a session of their own. Dot segments and escapes are seen through.
    static bool isAuthApiPath(const QString& pathAndQuery);
    // The one-time code of a hand-off page's address; empty when there is none.
    static QString handoffCode(const QUrl& url);
    // Strips one level of JavaScript string quoting from a page script's answer.
    static QString unwrapJsString(const QString& value);
};

} // namespace tarvo
