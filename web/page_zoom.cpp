/*
 * Finds the neighbouring zoom level by scanning the ascending table from the end that makes the
 * first match the nearest.
 */
#include "web/page_zoom.h"

#include <iterator>

namespace tarvo::zoom {

namespace {
// Slack for a factor slightly off its level: 1.0999 steps up to 1.25, not to 1.1.
constexpr double kSame = 0.001;
}

double step(double current, int direction) {
    if (direction > 0) {
        for (const double level : kLevels) {
            if (level > current + kSame)
                return level;
        }
        return std::end(kLevels)[-1];
    }
    if (direction < 0) {
        for (auto it = std::rbegin(kLevels); it != std::rend(kLevels); ++it) {
            if (*it < current - kSame)
                return *it;
        }
        return kLevels[0];
    }
    return current;
}

} // namespace tarvo::zoom
