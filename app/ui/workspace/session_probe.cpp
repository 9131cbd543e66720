/*
 * Asks the page's server whether a user is signed in and reads the reply. The script boils each
 * failure down to the text "null", and the parser turns that, or any answer of the wrong shape,
 * into the default outcome, which is not healthy.
 */
#include "session_probe.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tarvo::shell {

const QString& sessionProbeScript() {
    // The request carries the page's cookies and bypasses the HTTP cache, so the answer reflects
    // the session as it is now.
    static const QString script = QStringLiteral(
        "(async function () {\n"
        "  try {\n"
        "    var res = await fetch('/api/auth/session', { credentials: 'include', cache: "
        "'no-store' });\n"
        "    if (!res.ok) return 'null';\n"
        "    var body = await res.json();\n"
        "    return body && body.user ? JSON.stringify(body) : 'null';\n"
        "  } catch (e) {\n"
        "    return 'null';\n"
        "  }\n"
        "})()");
    return script;
}

SessionProbeOutcome parseSessionProbe(const QString& answer) {
    if (answer.isEmpty() || answer == QLatin1String("null"))
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(answer.toUtf8());
    if (!document.isObject())
        return {};
    const QJsonValue user = document.object().value(QStringLiteral("user"));
    if (!user.isObject())
        return {};
    const QJsonValue email = user.toObject().value(QStringLiteral("email"));
    // A user without an email counts as signed out, so a healthy outcome has a non-empty email.
    if (!email.isString() || email.toString().isEmpty())
        return {};
    return {true, email.toString()};
}

} // namespace tarvo::shell
