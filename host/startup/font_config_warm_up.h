#pragma once

#include <thread>

namespace tarvo::host {

// Reads the desktop's font configuration and font cache on a thread of its own while the program
// loads its libraries and connects to the display, so the home screen's first text does not wait
// for it: the toolkit's own first call then finds it loaded. Parsing that configuration took a
// fifth of the launch to the first paint. Joins on destruction.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

private:
    std::thread thread_;
};

} // namespace tarvo::host
