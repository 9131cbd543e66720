#include "hermes_status.h"

#include <QStringList>

namespace tarvo {

HermesPresence HermesBridgeStatus::presenceOf(bool app, bool cli) {
    if (app && cli)
        return HermesPresence::appAndCli;
    if (app)
        return HermesPresence::appOnly;
    return cli ? HermesPresence::cliOnly : HermesPresence::missing;
}

QString HermesBridgeStatus::summary() const {
    QStringList parts;
    switch (presence) {
    case HermesPresence::missing:
        parts << QStringLiteral("Hermes not found");
        break;
    case HermesPresence::appOnly:
        parts << QStringLiteral("Hermes.app found");
        break;
    case HermesPresence::cliOnly:
        parts << QStringLiteral("hermes CLI found");
        break;
    case HermesPresence::appAndCli:
        parts << QStringLiteral("Hermes.app + CLI");
        break;
    }
    parts << (serveOnline ? QStringLiteral("serve online") : QStringLiteral("serve offline"));
    if (gatewayOnline)
        parts << QStringLiteral("messaging gateway");
    return parts.join(QStringLiteral(" · "));
}

} // namespace tarvo
