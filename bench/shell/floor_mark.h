#pragma once

// The floors' side of the launch marks: the same line the app prints with TARVO_READY_MARKS.

#include <chrono>
#include <cstdio>

namespace tarvo::bench {

inline void printFloorMark(const char* what) {
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    std::fprintf(stderr, "tarvo-ready %s %lld\n", what, static_cast<long long>(now.count()));
    std::fflush(stderr);
}

} // namespace tarvo::bench
