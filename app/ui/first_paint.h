#pragma once

#include <functional>

class QWidget;

namespace tarvo {

class Clock;

// Runs `then` from the event loop once `widget`, or anything drawn inside it, was first painted
// and the window flushed: for work that should wait until the user sees something. A page that
// covers `widget` whole is what gets painted, so its paint counts. With `atMostMs`, it runs by
// then even when nothing was painted (a window the desktop never exposed), timed by `clock`
// (the real time without one).
void afterFirstPaint(QWidget* widget, std::function<void()> then, int atMostMs = -1,
                     const Clock* clock = nullptr);

} // namespace tarvo
