/*
 * Attaches the window-wide shortcuts to the page container, each as a QShortcut owned by it.
 */
#include "desktop/window_keys.h"

#include <QShortcut>
#include <QWidget>

namespace tarvo {

namespace {

void bindKey(QWidget* pages, const QKeySequence& key, std::function<void()> action) {
    auto* shortcut = new QShortcut(key, pages);
    // The key works while the focus is on the container or anything inside it, not in other
    // windows.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, pages, [action = std::move(action)] {
        if (action)
            action();
    });
}

} // namespace

void toggleFullScreen(QWidget* window) {
    // Flips only the full-screen bit, so a maximized window is still maximized after leaving full
    // screen.
    if (window)
        window->setWindowState(window->windowState() ^ Qt::WindowFullScreen);
}

void installWindowKeys(QWidget* pages, WindowKeyActions actions) {
    if (!pages)
        return;
    bindKey(pages, windowKeys::settings(), std::move(actions.settings));
    bindKey(pages, windowKeys::shortcuts(), std::move(actions.shortcuts));
    // The window is looked up when the key is pressed, not when it is bound.
    bindKey(pages, windowKeys::closeWindow(), [pages] { pages->window()->close(); });
    bindKey(pages, windowKeys::fullScreen(), [pages] { toggleFullScreen(pages->window()); });
}

} // namespace tarvo
