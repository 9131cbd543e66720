/*
 * Turns the loose inputs of the workspace shell (a path, a host, a hand-off code) into an address
 * to load, and turns what the engine reports back into a path and a title worth keeping.
 * startUri() builds on callbackPath() and workspaceOrigin(), so all three inputs are trimmed
 * before they are judged empty. reportedPath() works the other way and asks isHandoffPath() to
 * leave the redeem page out.
 */
#include "workspace_shell_paths.h"

#include "config/tarvo_config.h"
#include "native/signin/session_bridge.h"

namespace tarvo::shell {

QString callbackPath(const QString& initialPath) {
    const QString path = initialPath.trimmed();
    if (path.isEmpty())
        return QStringLiteral("/~general");
    // A URL that starts with "//" names a host next, so "//x" does not count as a path from the
    // root.
    if (path.startsWith(u'/') && !path.startsWith(QLatin1String("//")))
        return path;
    return u'/' + path;
}

std::optional<QString> workspaceOrigin(const std::optional<QString>& workspaceHost) {
    const QString host = workspaceHost.value_or(QString()).trimmed();
    if (host.isEmpty())
        return std::nullopt;
    return QStringLiteral("https://") + host;
}

QUrl startUri(const QString& initialPath, const std::optional<QString>& handoffCode,
              const std::optional<QString>& workspaceHost) {
    const QString path = callbackPath(initialPath);
    const auto origin = workspaceOrigin(workspaceHost);
    const QString code = handoffCode.value_or(QString()).trimmed();
    if (!code.isEmpty())
        return SessionBridge::handoffRedeemUri(path, code, origin.value_or(QString()));
    if (!origin)
        return TarvoConfig::workspaceUri(path);
    return TarvoConfig::resolveOnOrigin(*origin, path);
}

bool isHandoffPath(const QString& path) {
    return path.toLower().contains(QLatin1String("/api/auth/handoff"));
}

std::optional<QString> reportedPath(const QUrl& url) {
    QString path = url.path();
    if (path.isEmpty())
        path = QStringLiteral("/");
    if (isHandoffPath(path))
        return std::nullopt;
    // The query stays encoded, so a "%26" inside a value does not turn into a separator; the
    // fragment is dropped.
    if (url.hasQuery())
        path += u'?' + url.query(QUrl::FullyEncoded);
    return path;
}

QString tenantHint(const QString& host) {
    const QString label = TarvoConfig::defaultOrgLabel();
    if (host.contains(label))
        return label;
    // The first part that is neither empty nor "tarvo" wins: "tarvo.acme.example" gives "acme"
    // when the default label is not in the host.
    for (const QString& part : host.split(u'.')) {
        if (!part.isEmpty() && part != QLatin1String("tarvo"))
            return part;
    }
    return label;
}

std::optional<QString> pageTitle(const QString& engineTitle, const std::optional<QUrl>& url) {
    const QString title = engineTitle.trimmed();
    if (title.isEmpty())
        return std::nullopt;
    if (url) {
        // The engine's stand-in title is the address in one of its printed forms.
        const QUrl bare = url->adjusted(QUrl::RemoveFragment);
        // Without its scheme an address reads "//host/path"; mid(2) cuts the slashes, so the title
        // "host/path" is matched too.
        const QStringList forms = {
            url->toString(),
            url->toDisplayString(),
            bare.toString(),
            bare.toDisplayString(),
            url->toString(QUrl::RemoveScheme).mid(2),
            bare.toDisplayString(QUrl::RemoveScheme).mid(2),
            url->toString(QUrl::FullyEncoded),
        };
        if (forms.contains(title))
            return std::nullopt;
    }
    return title;
}

} // namespace tarvo::shell
