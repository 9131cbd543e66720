#pragma once

#include "platform/network/reachability.h"

namespace tarvo::platform {

// Reachability from the system's network information (Qt's default backend on this desktop).
// Where no backend loads, the state stays unknown and never changes.
class NetworkReachability : public Reachability {
    Q_OBJECT
public:
    explicit NetworkReachability(QObject* parent = nullptr);

    State state() const override { return state_; }
    bool hasBackend() const { return hasBackend_; }

private:
    State state_ = State::unknown;
    bool hasBackend_ = false;
};

} // namespace tarvo::platform
