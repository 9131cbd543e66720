#pragma once

namespace tarvo {

// For launch benchmarks: with TARVO_READY_MARKS set, "tarvo-ready <what> <microseconds on the
// monotonic clock>" goes to stderr, so the driver that started the program can tell how long each
// step took. Without the variable these do nothing.
bool readyMarksWanted();
void printReadyMark(const char* what);

} // namespace tarvo
