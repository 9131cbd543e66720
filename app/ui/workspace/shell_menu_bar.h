#pragma once

#include "ui/workspace/web_view.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>

class QMenuBar;
class QShortcut;
class QWidget;

namespace tarvo::shell {

// The commands the menus and shortcuts run.
struct ShellCommands {
    std::function<void(const QString& path)> navigate;
    std::function<void()> brief;
    std::function<void()> reload;
    std::function<void()> share;
    std::function<void()> reauthenticate;
    std::function<void()> openExternal;
    std::function<void()> switchSpace;
    std::function<void()> goHome;
    std::function<void()> about;
    std::function<void()> settings;
    std::function<void()> shortcuts;
    std::function<void(WebView::Edit)> edit;
    std::function<void(WebView::Step)> step;
    // The page's zoom now (1.0 is 100 %), for the View menu.
    std::function<double()> zoomFactor;
    std::function<void()> zoomIn;
    std::function<void()> zoomOut;
    std::function<void()> zoomReset;
    std::function<void()> find;
    std::function<void()> downloads;
};

// "110 %": a zoom factor as the View menu and the zoom notice say it.
QString zoomLevelText(double factor);

// One binding of the window's shortcut map: the key and the path it opens, or a command name
// ("brief", "reload") when the path is empty.
struct ShellShortcut {
    QKeySequence key;
    QString path;
    QString command;
};
const QList<ShellShortcut>& shellShortcutMap();

// The menus "TARVO", "Edit", "Go", "View", "Agents", "Conversation", "Window", "Help", each with
// its Alt+letter. A menu key that the window's shortcut map, the window's own keys (Ctrl+, Ctrl+W
// F11 Ctrl+?) or the page's editing also bind only works while its menu is open (the window or the
// page answers first), so a menu shows only keys that do what its item says.
QMenuBar* buildShellMenuBar(const ShellCommands& commands, QWidget* parent);
// The window's shortcut map, active while `shell` or a child has the focus; held keys repeat.
QList<QShortcut*> installShellShortcuts(const ShellCommands& commands, QWidget* shell);

} // namespace tarvo::shell
