#pragma once

#include <QIcon>

namespace tarvo::host {

// The program's icon for its windows (what title bars, taskbars and Alt+Tab show): the icon
// theme's "tarvo" where the package installed it, else the brand mark built into the program.
QIcon appIcon();

} // namespace tarvo::host
