#pragma once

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
    std::function<void()> zoomIn;
    std::function<void()> zoomOut;
    std::function<void()> zoomReset;
    std::function<void()> find;
    std::function<void()> downloads;
};

// One binding of the window's shortcut map: the key and the path it opens, or a command name
// ("brief", "reload") when the path is empty.
struct ShellShortcut {
    QKeySequence key;
    QString path;
    QString command;
};
const QList<ShellShortcut>& shellShortcutMap();

// The menus "TARVO", "Go", "View", "Agents", "Conversation", "Window". A menu key that the window's
// shortcut map also binds only works while its menu is open (inside the shell the window's map
// answers first), so a menu shows only keys that do what its item says.
QMenuBar* buildShellMenuBar(const ShellCommands& commands, QWidget* parent);
// The window's shortcut map, active while `shell` or a child has the focus; held keys repeat.
QList<QShortcut*> installShellShortcuts(const ShellCommands& commands, QWidget* shell);

} // namespace tarvo::shell
