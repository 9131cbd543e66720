#pragma once

#include <QTimer>
#include <functional>

namespace tarvo {

// A single-shot or repeating timer, made by a Clock so that tests can move time themselves.
class Timer {
public:
    virtual ~Timer() = default;
    // Calls `onFire` after `intervalMs`, and again every interval when `repeating`. Starting a
    // running timer starts it afresh.
    virtual void start(int intervalMs, bool repeating, std::function<void()> onFire) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual int intervalMs() const = 0;
};

// The real timer: a QTimer on the current thread's event loop.
class EventLoopTimer : public Timer {
public:
    EventLoopTimer() {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            // Copied: the call may start the timer again with another action.
            const auto onFire = onFire_;
            if (onFire)
                onFire();
        });
    }
    void start(int intervalMs, bool repeating, std::function<void()> onFire) override {
        onFire_ = std::move(onFire);
        timer_.setSingleShot(!repeating);
        timer_.start(intervalMs);
    }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }
    int intervalMs() const override { return timer_.interval(); }

private:
    QTimer timer_;
    std::function<void()> onFire_;
};

} // namespace tarvo
