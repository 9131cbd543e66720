#include "standin_hosts.h"

#include "http_exchange.h"
#include "tarvo_build_config.h"

#include <QUrl>

namespace tarvo::standin {

StandinHosts StandinHosts::fromBuild() {
    StandinHosts h;
    h.devDomain = QString::fromUtf8(build::localDevDomain).toLower();
    h.apex = u"tarvo."_qs + h.devDomain;
    h.api = u"api."_qs + h.apex;
    h.defaultWorkspace =
        u"tarvo."_qs + QString::fromUtf8(build::defaultOrgLabel).toLower() + u'.' + h.devDomain;
    h.secondWorkspace = u"tarvo.acme."_qs + h.devDomain;
    h.analytics = QUrl(QString::fromUtf8(build::analyticsDevOrigin)).host().toLower();
    return h;
}

HostRole StandinHosts::roleOf(const QString& rawHost) const {
    const QString host = normaliseHost(rawHost);
    if (host.isEmpty())
        return HostRole::Unknown;
    if (host == apex || host == u"www."_qs + apex || host == u"app."_qs + apex)
        return HostRole::Platform;
    if (host == api)
        return HostRole::Api;
    if (host == analytics)
        return HostRole::Analytics;
    // realtime.* and status.* belong to services this stand-in does not play.
    if (host == u"realtime."_qs + apex || host == u"status."_qs + apex)
        return HostRole::Unknown;
    if (host.endsWith(u'.' + devDomain))
        return HostRole::Workspace;
    return HostRole::Unknown;
}

bool StandinHosts::isWebHost(const QString& host) const {
    const HostRole role = roleOf(host);
    return role == HostRole::Platform || role == HostRole::Workspace;
}

QStringList StandinHosts::certificateNames() const {
    QStringList names{apex, api, defaultWorkspace, secondWorkspace, analytics, devDomain,
                      u"*."_qs + apex, u"www."_qs + apex,
                      // a tenant whose production host maps to a two-label sub-name
                      u"tarvo.globex."_qs + apex};
    names.removeDuplicates();
    return names;
}

QString StandinHosts::origin(const QString& host) const {
    return u"https://"_qs + host;
}

} // namespace tarvo::standin
