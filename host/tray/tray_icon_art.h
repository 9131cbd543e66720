#pragma once

#include <QIcon>
#include <QImage>

namespace tarvo::host {

// The brand mark as packaging/tarvo.svg draws it (night colours on the window's background),
// `side` pixels square, with the number of escalations waiting in a badge at its top right
// ("99+" above 99, "9+" above 9 below 32 px; no badge at 0).
QImage trayIconImage(int side, int count);
// The icon at the sizes tray hosts ask for.
QIcon trayIcon(int count);

} // namespace tarvo::host
