#pragma once

#include <functional>

class QWidget;

namespace tarvo {

// Runs `then` from the event loop once `widget` was first painted and the window flushed: for
// work that should wait until the user sees something. With `atMostMs`, it runs by then even
// when nothing was painted (a window the desktop never exposed).
void afterFirstPaint(QWidget* widget, std::function<void()> then, int atMostMs = -1);

} // namespace tarvo
