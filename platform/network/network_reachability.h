#pragma once

#include "platform/network/reachability.h"

namespace tarvo::platform {

// Reachability from the system's network information (Qt's default backend on this desktop).
// The state is unknown until start(); where no backend loads, it stays so and never changes.
class NetworkReachability : public Reachability {
    Q_OBJECT
public:
    using Reachability::Reachability;

    // Loads the backend (a plugin with its own libraries: kept out of the launch) and follows
    // it; says changed() when the state it finds is known. Once is enough.
    void start();

    State state() const override { return state_; }
    bool hasBackend() const { return hasBackend_; }

private:
    void setState(State state);

    bool started_ = false;
    State state_ = State::unknown;
    bool hasBackend_ = false;
};

} // namespace tarvo::platform
