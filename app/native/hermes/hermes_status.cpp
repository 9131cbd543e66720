/*
 * Folds two found-or-not answers into one presence value and writes a status out as a line of
 * text. The line gives the presence first, then the serve state, then the gateway, joined by
 * middle dots.
 */
#include "hermes_status.h"

#include <QCoreApplication>
#include <QStringList>

namespace tarvo {

HermesPresence HermesBridgeStatus::presenceOf(bool app, bool cli) {
    if (app && cli)
        return HermesPresence::appAndCli;
    if (app)
        return HermesPresence::appOnly;
    // The app is ruled out by now, so cli alone decides.
    return cli ? HermesPresence::cliOnly : HermesPresence::missing;
}

QString HermesBridgeStatus::summary() const {
    QStringList parts;
    switch (presence) {
    case HermesPresence::missing:
        parts << QCoreApplication::translate("tarvo::HermesStatus", "Hermes not found");
        break;
    case HermesPresence::appOnly:
        parts << QCoreApplication::translate("tarvo::HermesStatus", "Hermes.app found");
        break;
    case HermesPresence::cliOnly:
        parts << QCoreApplication::translate("tarvo::HermesStatus", "hermes CLI found");
        break;
    case HermesPresence::appAndCli:
        parts << QCoreApplication::translate("tarvo::HermesStatus", "Hermes.app + CLI");
        break;
    }
    parts << (serveOnline ? QCoreApplication::translate("tarvo::HermesStatus", "serve online")
                          : QCoreApplication::translate("tarvo::HermesStatus", "serve offline"));
    // The gateway is mentioned only when online: a default status reads "Hermes not found · serve
    // offline".
    if (gatewayOnline)
        parts << QCoreApplication::translate("tarvo::HermesStatus", "messaging gateway");
    return parts.join(QStringLiteral(" · "));
}

} // namespace tarvo
