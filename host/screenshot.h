#pragma once

#include <QStringList>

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
// For the demo's screenshots of inner screens: clicks each of `names` in turn as soon as it is
// shown (at most 15 s each): a button by object name, a menu item by name ("View/Find in Page…")
// or data ("menu/key"), a list row by its data ("list/key"); then types `text`, if any, into
// what has the focus.
void clickWhenShown(QWidget* window, const QStringList& names, const QString& text = {});

} // namespace tarvo::host
