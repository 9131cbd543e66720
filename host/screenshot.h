#pragma once

#include <QString>

class QWidget;

namespace tarvo::host {

// For the headless demo: once the window has painted and settled, save it as a PNG, print the
// path on standard output and quit.
void saveScreenshotLater(QWidget* window, const QString& path, int settleMs = 1500);

} // namespace tarvo::host
