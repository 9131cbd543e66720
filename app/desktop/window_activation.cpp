#include "window_activation.h"

#include <QWidget>

namespace tarvo {

void bringToFront(QWidget* window, const QString& activationToken) {
    if (!window)
        return;
    // Qt's Wayland backend takes the token from the environment on the next activation.
    if (!activationToken.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace tarvo
