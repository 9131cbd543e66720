#pragma once

#include <functional>
#include <optional>

namespace tarvo {

// The desktop section's values and actions. An action answers whether the change was kept.
struct DesktopSettings {
    bool keepInTray = false;
    bool openAtLogin = false;
    bool startHidden = false;
    // Whether the desktop has a tray; none when it has not said yet.
    std::optional<bool> trayAvailable;
    std::function<bool(bool keep)> setKeepInTray;
    std::function<bool(bool open)> setOpenAtLogin;
    std::function<bool(bool hidden)> setStartHidden;
};

} // namespace tarvo
