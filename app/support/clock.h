#pragma once

#include <QDateTime>

namespace tarvo {

// Where rules that depend on time read it, so tests can set the time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }

    // The process's real clock.
    static Clock& system()
    {
        static Clock clock;
        return clock;
    }
};

} // namespace tarvo
