#pragma once

#include "base/timer.h"

#include <QDateTime>
#include <memory>

namespace tarvo {

// Where rules that depend on time read it, and where waits get their timers, so tests can set
// the time.
class Clock {
public:
    virtual ~Clock() = default;
    // The real time; tests pass a clock of their own.
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    virtual std::unique_ptr<Timer> createTimer() const {
        return std::make_unique<EventLoopTimer>();
    }
};

} // namespace tarvo
