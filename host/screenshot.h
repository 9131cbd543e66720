#pragma once

#include <QString>

class QWidget;

namespace tarvo::host {

// For the headless demo: once the window has painted, the widget named `waitFor` (if any) is on
// screen, nothing on screen is busy (a page loading, a spinner: a visible widget whose property
// `tarvoBusy` is true) and the picture stands still (at most 30 s), save it as a PNG, print the
// path and quit.
// With `menus` ("menu" or "menu/submenu", by object names), the picture is of that menu popped
// up, with its submenu open, in place of the window: for menus that live outside the window (the
// tray's).
void saveScreenshotLater(QWidget* window, const QString& path, int settleMs = 1500,
                         const QString& waitFor = {}, const QString& menus = {});
// For the demo's screenshots of inner screens: clicks the visible button named `objectName` (or
// triggers the menu item of that name, "View/Find in Page…") as soon as it is shown (at most
// 15 s after start), then types `text`, if any, into what has the focus.
void clickWhenShown(QWidget* window, const QString& objectName, const QString& text = {});

} // namespace tarvo::host
