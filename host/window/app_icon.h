#pragma once

#include <QIcon>

class QWidget;

namespace tarvo::host {

// The brand mark built into the program, at every size title bars, taskbars and Alt+Tab ask for.
QIcon appIcon();

// Once `window` has painted, the program's windows take the icon theme's "tarvo" (where the
// package or the user's theme has one) in place of the built-in mark. Reading the theme's index
// takes longer than painting the first screen, so it waits for that.
void useThemeIconOncePainted(QWidget* window);

} // namespace tarvo::host
