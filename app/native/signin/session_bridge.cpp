/*
 * Stateless helpers for handing a sign-in over to the web session: they build the redeem URL,
 * classify paths, and read codes and script results back as plain strings.
 */
#include "session_bridge.h"

#include "config/tarvo_config.h"

#include <QUrlQuery>

namespace tarvo {

QUrl SessionBridge::handoffRedeemUri(const QString& callbackPath, const QString& code,
                                     const QString& origin) {
    QUrl url(origin.isEmpty() ? TarvoConfig::workspaceUrl() : origin);
    url.setPath(QStringLiteral("/api/auth/handoff"));
    const QString trimmed = callbackPath.trimmed();
    // Only a path on the same host is kept. "//other/x" would name another host, so it becomes
    // "/~general", as does text without a leading slash.
    const QString safe = trimmed.startsWith(u'/') && !trimmed.startsWith(QLatin1String("//"))
                             ? trimmed
                             : QStringLiteral("/~general");
    const auto enc = [](const QString& v) {
        return QString::fromLatin1(QUrl::toPercentEncoding(v));
    };
    // Both values are encoded beforehand, so an "&" inside the code arrives as %26 and cannot
    // start a new parameter.
    url.setQuery(QStringLiteral("code=") + enc(code) + QStringLiteral("&callbackUrl=") + enc(safe),
                 QUrl::StrictMode);
    url.setFragment(QString());
    return url;
}

bool SessionBridge::isOperatorPath(const QString& path) {
    const QString p = path.toLower();
    // "/settings" must be the whole path, so "/settings/profile" does not count.
    return p.startsWith(QLatin1String("/console")) || p.startsWith(QLatin1String("/api-keys")) ||
           p.contains(QLatin1String("/console/")) || p == QLatin1String("/settings") ||
           p.startsWith(QLatin1String("/docs/cli")) || p.startsWith(QLatin1String("/workflows"));
}

bool SessionBridge::isAuthApiPath(const QString& pathAndQuery) {
    const QString raw = pathAndQuery.trimmed().section(u'?', 0, 0).section(u'#', 0, 0);
    // Decoded first, so "/%61pi/auth" is seen as well; dot segments and doubled slashes folded.
    QString path = QUrl::fromPercentEncoding(raw.toUtf8()).toLower();
    // Slashes are folded before resolving, because QUrl would read a leading "//" as the start of
    // a host. For example, "/x/..\API//auth/session?y=1" ends as "/api/auth/session" and matches.
    path.replace(u'\\', u'/');
    while (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));
    const QUrl resolved = QUrl(QStringLiteral("https://host.invalid/")).resolved(QUrl(path));
    const QString normalized = resolved.adjusted(QUrl::NormalizePathSegments).path();
    // The slash in the prefix keeps "/api/authors" from matching.
    return normalized == QLatin1String("/api/auth") ||
           normalized.startsWith(QLatin1String("/api/auth/"));
}

QString SessionBridge::handoffCode(const QUrl& url) {
    return QUrlQuery(url).queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded).trimmed();
}

QString SessionBridge::unwrapJsString(const QString& value) {
    QString s = value.trimmed();
    if (s.size() >= 2 &&
        ((s.startsWith(u'"') && s.endsWith(u'"')) || (s.startsWith(u'\'') && s.endsWith(u'\'')))) {
        // Only escaped quotes are undone; other escapes such as \n stay as written.
        s = s.mid(1, s.size() - 2);
        s.replace(QLatin1String("\\\""), QLatin1String("\""));
        s.replace(QLatin1String("\\'"), QLatin1String("'"));
    }
    if (s == QLatin1String("null") || s == QLatin1String("undefined"))
        return {};
    return s;
}

} // namespace tarvo
