#pragma once

#include "ui/help/shortcuts_window.h"

namespace tarvo {

// Every key of the window, for the shortcuts window: those of every page, the workspace's menus
// and the workspace's own map (each key once).
QList<ShortcutEntry> windowShortcuts();

} // namespace tarvo
