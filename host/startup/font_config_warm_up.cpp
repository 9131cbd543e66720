#include "startup/font_config_warm_up.h"

#include <fontconfig/fontconfig.h>

namespace tarvo::host {

FontConfigWarmUp::FontConfigWarmUp()
    // FcInit loads the configuration once per process, atomically: a second caller uses it.
    : thread_([] { FcInit(); }) {}

FontConfigWarmUp::~FontConfigWarmUp() {
    if (thread_.joinable())
        thread_.join();
}

} // namespace tarvo::host
