#pragma once

class QWidget;

namespace tarvo {

// For launch benchmarks: with TARVO_READY_MARKS set, "tarvo-ready <what> <microseconds on the
// monotonic clock>" goes to stderr once a screen is up, so the driver that started the program
// can tell how long it took. Without the variable these do nothing.
bool readyMarksWanted();
void printReadyMark(const char* what);
// Prints the mark after `widget` was first painted and flushed to the window system.
void markWhenPainted(QWidget* widget, const char* what);

} // namespace tarvo
