#pragma once

#include <functional>

class QWidget;

namespace tarvo {

// Runs `then` from the event loop once `widget` was first painted and the window flushed: for
// work that should wait until the user sees something.
void afterFirstPaint(QWidget* widget, std::function<void()> then);

} // namespace tarvo
