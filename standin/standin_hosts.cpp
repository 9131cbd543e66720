#include "standin_hosts.h"

#include "http_exchange.h"
#include "tarvo_build_config.h"

#include <QUrl>

namespace tarvo::standin {

StandinHosts StandinHosts::fromBuild() {
    StandinHosts h;
    h.devDomain = QString::fromUtf8(build::localDevDomain).toLower();
    h.apex = QStringLiteral("tarvo.") + h.devDomain;
    h.api = QStringLiteral("api.") + h.apex;
    h.defaultWorkspace = QStringLiteral("tarvo.") +
                         QString::fromUtf8(build::defaultOrgLabel).toLower() + u'.' + h.devDomain;
    h.secondWorkspace = QStringLiteral("tarvo.acme.") + h.devDomain;
    h.analytics = QUrl(QString::fromUtf8(build::analyticsDevOrigin)).host().toLower();
    return h;
}

// The exact names are tested before the general suffix. The API host and the realtime and status
// names also end in the dev domain, so they would pass for workspaces if the suffix test came
// first.
HostRole StandinHosts::roleOf(const QString& rawHost) const {
    const QString host = normaliseHost(rawHost);
    if (host.isEmpty())
        return HostRole::Unknown;
    if (host == apex || host == QStringLiteral("www.") + apex ||
        host == QStringLiteral("app.") + apex)
        return HostRole::Platform;
    if (host == api)
        return HostRole::Api;
    if (host == analytics)
        return HostRole::Analytics;
    // realtime.* and status.* belong to services this stand-in does not play.
    if (host == QStringLiteral("realtime.") + apex || host == QStringLiteral("status.") + apex)
        return HostRole::Unknown;
    // The leading dot keeps out the bare dev domain and a name such as "notlocalhost".
    if (host.endsWith(u'.' + devDomain))
        return HostRole::Workspace;
    return HostRole::Unknown;
}

bool StandinHosts::isWebHost(const QString& host) const {
    const HostRole role = roleOf(host);
    return role == HostRole::Platform || role == HostRole::Workspace;
}

// A wildcard in a certificate stands for a single label, so names with two labels before the apex
// need an entry of their own.
QStringList StandinHosts::certificateNames() const {
    QStringList names{apex, api, defaultWorkspace, secondWorkspace, analytics, devDomain,
                      QStringLiteral("*.") + apex, QStringLiteral("www.") + apex,
                      // a tenant whose production host maps to a two-label sub-name
                      QStringLiteral("tarvo.globex.") + apex};
    // Build settings can make names coincide: a default label of "acme" gives both workspaces the
    // same host.
    names.removeDuplicates();
    return names;
}

QString StandinHosts::origin(const QString& host) const {
    return QStringLiteral("https://") + host;
}

} // namespace tarvo::standin
