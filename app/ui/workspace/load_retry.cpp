#include "ui/workspace/load_retry.h"

#include <algorithm>

namespace tarvo {

using State = platform::Reachability::State;

LoadRetry::LoadRetry(const Clock& clock, platform::Reachability* reachability,
                     std::function<void()> retry, std::function<void()> changed)
    : timer_(clock.createTimer())
    , reachability_(reachability)
    , retry_(std::move(retry))
    , changed_(std::move(changed)) {
    if (!reachability)
        return;
    lastState_ = reachability->state();
    watch_ = QObject::connect(reachability, &platform::Reachability::changed, reachability,
                              [this](State state) { onReachability(state); });
}

LoadRetry::~LoadRetry() {
    QObject::disconnect(watch_);
}

int LoadRetry::nextDelayMs() const {
    // Shifted no further than the cap needs, so the doubling cannot overflow.
    const int shift = std::min(tries_, 6);
    return std::min(kFirstDelayMs << shift, kLongestDelayMs);
}

LoadRetry::Status LoadRetry::status() const {
    if (!armed_)
        return {};
    if (lastState_ == State::offline)
        return {Status::Kind::whenOnline, 0};
    return {Status::Kind::inSeconds, nextDelayMs() / 1000};
}

void LoadRetry::arm() {
    if (armed_)
        return;
    armed_ = true;
    schedule(true);
    if (changed_)
        changed_();
}

void LoadRetry::disarm() {
    timer_->stop();
    if (!armed_)
        return;
    armed_ = false;
    if (changed_)
        changed_();
}

void LoadRetry::reset() {
    tries_ = 0;
    if (armed_) {
        schedule(true);
        if (changed_)
            changed_();
    }
}

void LoadRetry::schedule(bool restart) {
    if (!restart && timer_->isActive())
        return;
    // While the network is down its return starts the try; the longest wait stays only in case
    // the system is wrong about the network (a loopback stack, a tunnel it does not count).
    timer_->start(lastState_ == State::offline ? kLongestDelayMs : nextDelayMs(), false,
                  [this] { fire(); });
}

void LoadRetry::fire() {
    timer_->stop();
    armed_ = false;
    ++tries_;
    if (changed_)
        changed_();
    if (retry_)
        retry_();
}

void LoadRetry::onReachability(State state) {
    const State before = lastState_;
    lastState_ = state;
    if (!armed_)
        return;
    // Only a network that reaches further than before is worth a try now; a change sideways or
    // down waits as before.
    const bool better = state != State::unknown && before != State::unknown && state > before;
    if (better) {
        fire();
        return;
    }
    // Gone down: the short wait would only fail again.
    schedule(state == State::offline && before != State::offline);
    if (changed_)
        changed_();
}

} // namespace tarvo
