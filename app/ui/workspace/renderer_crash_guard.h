#pragma once

#include "base/clock.h"

#include <QDateTime>

namespace tarvo {

// What the end of the page's renderer calls for: the first in a while reloads the page where it
// was; another within a minute of the last shows the crash pane instead, so a page that keeps
// crashing never spins.
class RendererCrashGuard {
public:
    static constexpr qint64 kWindowMs = 60000;
    enum class Action { reload, showPane };

    explicit RendererCrashGuard(const Clock& clock)
        : clock_(clock) {}

    Action onCrash() {
        const QDateTime now = clock_.now();
        // A clock set back counts as recent: a loop must not slip through it.
        const bool recent = lastCrash_.isValid() && lastCrash_.msecsTo(now) < kWindowMs;
        lastCrash_ = now;
        return recent ? Action::showPane : Action::reload;
    }

private:
    const Clock& clock_;
    QDateTime lastCrash_;
};

} // namespace tarvo
