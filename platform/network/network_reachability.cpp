/*
 * Translates Qt's network information into the four states of Reachability and announces the
 * changes. start() hooks up the backend once; its first reading and each later signal pass through
 * setState(), which drops repeats.
 */
#include "platform/network/network_reachability.h"

#include <QNetworkInformation>
#include <utility>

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
        // Leaves the switch for the shared fallback below, which also covers a value not listed
        // here.
        break;
    }
    return Reachability::State::unknown;
}

} // namespace

void NetworkReachability::start() {
    // Set before loading, so a failed load is not tried again by a later start().
    if (std::exchange(started_, true))
        return;
    // One backend serves the whole process; loading it again is a no-op.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend()) {
        qInfo("Network reachability: no backend; retries fall back to a timer");
        return;
    }
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return;
    hasBackend_ = true;
    connect(
        info, &QNetworkInformation::reachabilityChanged, this,
        [this](QNetworkInformation::Reachability reachability) { setState(fromQt(reachability)); });
    // The signal reports only later changes, so the present state is read here.
    setState(fromQt(info->reachability()));
}

void NetworkReachability::setState(State state) {
    if (state == state_)
        return;
    // Stored before the signal, so a slot that calls state() already sees the new value.
    state_ = state;
    Q_EMIT changed(state_);
}

} // namespace tarvo::platform
