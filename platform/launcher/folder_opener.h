#pragma once

#include <QString>

namespace tarvo::platform {

// Opens a local folder with the desktop's handler for folders (`xdg-open`), the way the file
// manager would show it. The URL launcher refuses `file:` links on purpose: a page must never
// reach this; only the app's own choices do. False when the folder is missing or no handler
// could start.
bool openFolder(const QString& folder);

} // namespace tarvo::platform
