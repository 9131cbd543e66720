#pragma once

#include "base/clock.h"
#include "platform/network/reachability.h"

#include <QPointer>
#include <functional>
#include <memory>

namespace tarvo {

// Tries a failed load again by itself while its error pane is up: after a back-off that doubles
// with every automatic try (2 s up to 60 s), or at once when the network comes back. While the
// network is known to be down, its return starts the try (or, failing that, the longest wait).
class LoadRetry {
public:
    static constexpr int kFirstDelayMs = 2000;
    static constexpr int kLongestDelayMs = 60000;

    // What the pane says about the next try.
    struct Status {
        enum class Kind { none, inSeconds, whenOnline };
        Kind kind = Kind::none;
        int seconds = 0;
        bool operator==(const Status&) const = default;
    };

    // `retry` loads the page again; `changed` hears that the status changed. A null
    // `reachability` is a network whose state is never known.
    LoadRetry(const Clock& clock, platform::Reachability* reachability, std::function<void()> retry,
              std::function<void()> changed);
    ~LoadRetry();

    // The load-error pane is up: wait for the next try. Arming an armed retry changes nothing.
    void arm();
    // The pane is gone: a load started, or another pane stands in its place.
    void disarm();
    // The page loaded, or the user asked for a try: the next wait is the shortest again.
    void reset();

    bool armed() const { return armed_; }
    Status status() const;
    int nextDelayMs() const;

private:
    void schedule(bool restart);
    void fire();
    void onReachability(platform::Reachability::State state);

    std::unique_ptr<Timer> timer_;
    QPointer<platform::Reachability> reachability_;
    QMetaObject::Connection watch_;
    std::function<void()> retry_;
    std::function<void()> changed_;
    platform::Reachability::State lastState_ = platform::Reachability::State::unknown;
    int tries_ = 0;
    bool armed_ = false;
};

} // namespace tarvo
