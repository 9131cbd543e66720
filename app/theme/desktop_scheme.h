#pragma once

#include <QDBusConnection>
#include <memory>

namespace tarvo::platform {
class ColorSchemeWatcher;
}

namespace tarvo {

class DaypartController;

// Reads the desktop's light or dark preference on `bus` and keeps `daypart` following it for as
// long as the returned watcher lives.
std::unique_ptr<platform::ColorSchemeWatcher> followDesktopScheme(const QDBusConnection& bus,
                                                                  DaypartController* daypart);

} // namespace tarvo
