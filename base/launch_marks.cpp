/*
 * Reads the environment again at each call, then writes one stamped line to stderr.
 */
#include "launch_marks.h"

#include <QtGlobal>
#include <chrono>
#include <cstdio>

namespace tarvo {

bool readyMarksWanted() {
    return qEnvironmentVariableIsSet("TARVO_READY_MARKS");
}

void printReadyMark(const char* what) {
    if (!readyMarksWanted())
        return;
    // Steady time shares one origin across processes on Linux, so the driver can subtract its own
    // start.
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    std::fprintf(stderr, "tarvo-ready %s %lld\n", what, static_cast<long long>(now.count()));
    std::fflush(stderr);
}

} // namespace tarvo
