#pragma once

#include <QString>

class QWidget;

namespace tarvo::host {

// For the headless demo: once the window has painted, and then stands still (a page has
// loaded, no spinner turns; at most 30 s), save it as a PNG, print the path and quit.
void saveScreenshotLater(QWidget* window, const QString& path, int settleMs = 1500);
// For the demo's screenshots of inner screens: clicks the visible button named `objectName` as
// soon as it is shown (at most 15 s after start).
void clickWhenShown(QWidget* window, const QString& objectName);

} // namespace tarvo::host
