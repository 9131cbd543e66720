#include "platform/network/network_reachability.h"

#include <QNetworkInformation>

namespace tarvo::platform {

namespace {

Reachability::State fromQt(QNetworkInformation::Reachability reachability) {
    switch (reachability) {
    case QNetworkInformation::Reachability::Disconnected:
        return Reachability::State::offline;
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
        return Reachability::State::limited;
    case QNetworkInformation::Reachability::Online:
        return Reachability::State::online;
    case QNetworkInformation::Reachability::Unknown:
        break;
    }
    return Reachability::State::unknown;
}

} // namespace

NetworkReachability::NetworkReachability(QObject* parent)
    : Reachability(parent) {
    // One backend serves the whole process; loading it again is a no-op.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend()) {
        qInfo("Network reachability: no backend; retries fall back to a timer");
        return;
    }
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return;
    hasBackend_ = true;
    state_ = fromQt(info->reachability());
    connect(info, &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability reachability) {
                const State next = fromQt(reachability);
                if (next == state_)
                    return;
                state_ = next;
                Q_EMIT changed(state_);
            });
}

} // namespace tarvo::platform
