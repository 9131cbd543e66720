#include "web/engine_accessibility.h"

#include "platform/accessibility/assistive_technology.h"

namespace tarvo {

namespace {

const char* const kFlagsVariable = "QTWEBENGINE_CHROMIUM_FLAGS";
// Without it the engine on Linux ignores Qt's accessibility altogether, also when a screen
// reader starts after the engine; with it, its tree is built only while one listens.
const char* const kFollowVariable = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY";

} // namespace

void prepareEngineAccessibility() {
    if (!qEnvironmentVariableIsSet(kFollowVariable))
        qputenv(kFollowVariable, "1");
    if (platform::accessibility::assistiveTechnologyActive())
        qputenv(kFlagsVariable,
                platform::accessibility::withRendererAccessibility(qgetenv(kFlagsVariable)));
}

} // namespace tarvo
