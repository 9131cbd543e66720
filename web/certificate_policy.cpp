#include "web/certificate_policy.h"

#include "config/tarvo_config.h"

namespace tarvo {

bool acceptsUntrustedCertificate(const QUrl& url, bool developerMode) {
    if (!developerMode || url.scheme().toLower() != QLatin1String("https"))
        return false;
    // Fixed to the loopback-only names, not the configurable development domain: whatever
    // that is set to, an unverified certificate is never taken from a host on the network.
    const QString host = TarvoConfig::normalizeHost(url.host());
    return host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost"));
}

} // namespace tarvo
