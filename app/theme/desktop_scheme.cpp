/*
 * Connects a new watcher of the desktop's colour scheme to the controller and hands it to the
 * caller.
 */
#include "theme/desktop_scheme.h"

#include "platform/appearance/color_scheme_watcher.h"
#include "theme/daypart_controller.h"

namespace tarvo {

std::unique_ptr<platform::ColorSchemeWatcher> followDesktopScheme(const QDBusConnection& bus,
                                                                  DaypartController* daypart) {
    auto watcher = std::make_unique<platform::ColorSchemeWatcher>(bus);
    QObject::connect(watcher.get(), &platform::ColorSchemeWatcher::changed, daypart,
                     &DaypartController::setSystemScheme);
    // Started after connecting, so a report made during the start also reaches the controller.
    watcher->start();
    return watcher;
}

} // namespace tarvo
