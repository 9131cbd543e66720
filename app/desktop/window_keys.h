#pragma once

#include <QKeySequence>
#include <functional>

class QWidget;

namespace tarvo {

// The keys that work on every page of the window (home, its pages, the workspace). The
// workspace's menus show them; the window answers them, so a menu item and the window never
// both claim a key.
namespace windowKeys {
inline QKeySequence settings() {
    return QKeySequence(Qt::CTRL | Qt::Key_Comma);
}
inline QKeySequence closeWindow() {
    return QKeySequence(Qt::CTRL | Qt::Key_W);
}
inline QKeySequence fullScreen() {
    return QKeySequence(Qt::Key_F11);
}
// Ctrl+? as desktop applications bind their shortcuts window.
inline QKeySequence shortcuts() {
    return QKeySequence(Qt::CTRL | Qt::Key_Question);
}
} // namespace windowKeys

struct WindowKeyActions {
    std::function<void()> settings;
    std::function<void()> shortcuts;
};

// Binds the window's keys on `pages` (the navigator): Ctrl+, and Ctrl+? run the actions, Ctrl+W
// closes the window (the window decides whether to the tray), F11 toggles full screen.
void installWindowKeys(QWidget* pages, WindowKeyActions actions);

// Full screen on, or back to how the window was.
void toggleFullScreen(QWidget* window);

} // namespace tarvo
