#pragma once

#include <QString>

class QWidget;

namespace tarvo {

// Brings `window` to the front after the user asked for it elsewhere (a notification click).
// `activationToken` is the XDG activation token the notification server handed over, which
// Wayland compositors require before they let a window take the focus; empty when there is none.
void bringToFront(QWidget* window, const QString& activationToken);

} // namespace tarvo
