#pragma once

#include "support/fake_clock.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace tarvo::test {

// A fake clock whose timers fire only when the test moves time with run(): each due timer fires
// at its own instant, in order, with the clock set to that instant.
class FakeTimerClock : public FakeClock {
public:
    using FakeClock::FakeClock;

    std::unique_ptr<Timer> createTimer() const override {
        auto timer = std::make_unique<FakeTimer>(const_cast<FakeTimerClock&>(*this));
        timers_.push_back(timer.get());
        return timer;
    }

    // Moves time forward by `ms`, firing every timer that falls due on the way.
    void run(qint64 ms) {
        const QDateTime end = now().addMSecs(ms);
        while (FakeTimer* next = nextDue(end)) {
            set(next->due_);
            next->fire();
        }
        set(end);
    }

    // The timers alive and running.
    int activeTimers() const {
        return int(std::count_if(timers_.begin(), timers_.end(),
                                 [](const FakeTimer* t) { return t->active_; }));
    }

private:
    class FakeTimer : public Timer {
    public:
        explicit FakeTimer(FakeTimerClock& clock)
            : clock_(clock) {}
        ~FakeTimer() override { std::erase(clock_.timers_, this); }
        void start(int intervalMs, bool repeating, std::function<void()> onFire) override {
            interval_ = intervalMs;
            repeating_ = repeating;
            onFire_ = std::move(onFire);
            due_ = clock_.now().addMSecs(intervalMs);
            active_ = true;
        }
        void stop() override { active_ = false; }
        bool isActive() const override { return active_; }
        int intervalMs() const override { return interval_; }

        void fire() {
            if (repeating_)
                due_ = due_.addMSecs(std::max(1, interval_));
            else
                active_ = false;
            const auto onFire = onFire_;
            if (onFire)
                onFire();
        }

        FakeTimerClock& clock_;
        int interval_ = 0;
        bool repeating_ = false;
        bool active_ = false;
        QDateTime due_;
        std::function<void()> onFire_;
    };

    FakeTimer* nextDue(const QDateTime& end) const {
        FakeTimer* best = nullptr;
        for (FakeTimer* t : timers_) {
            if (t->active_ && t->due_ <= end && (!best || t->due_ < best->due_))
                best = t;
        }
        return best;
    }

    mutable std::vector<FakeTimer*> timers_;
};

} // namespace tarvo::test
