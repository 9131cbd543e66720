#pragma once

#include "base/launch_marks.h"

class QWidget;

namespace tarvo {

// Prints the launch mark `what` (see base/launch_marks.h) after `widget` was first painted and
// flushed to the window system.
void markWhenPainted(QWidget* widget, const char* what);

} // namespace tarvo
