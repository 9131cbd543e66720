/*
 * Sets one process-wide Qt switch, which replaces any application proxy or proxy factory set
 * earlier.
 */
#include "system_proxy.h"

#include <QNetworkProxyFactory>

namespace tarvo::host {

void useSystemProxy() {
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

} // namespace tarvo::host
