#pragma once

#include <QDateTime>

namespace tarvo {

// Where rules that depend on time read it, so tests can set the time.
class Clock {
public:
    virtual ~Clock() = default;
    // The real time; tests pass a clock of their own.
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
};

} // namespace tarvo
