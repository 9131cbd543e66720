/*
 * Merges three sources of keys into one list for the shortcuts window: fixed entries, the
 * workspace's menus, then its shortcut map. The order decides under which name a repeated key
 * appears, since later sources are checked against what is already listed. Entries of one group
 * are appended together, because the window starts a new heading whenever the group changes.
 */
#include "ui/help/window_shortcuts.h"

#include "desktop/window_keys.h"
#include "ui/workspace/shell_menu_bar.h"

#include <QCoreApplication>
#include <QMenuBar>
#include <memory>

namespace tarvo {

QList<ShortcutEntry> windowShortcuts() {
    QList<ShortcutEntry> entries{
        {QCoreApplication::translate("tarvo::WindowShortcuts", "Every page"),
         QCoreApplication::translate("tarvo::WindowShortcuts", "Settings"),
         {windowKeys::settings()}},
        {QCoreApplication::translate("tarvo::WindowShortcuts", "Every page"),
         QCoreApplication::translate("tarvo::WindowShortcuts", "Keyboard Shortcuts"),
         {windowKeys::shortcuts()}},
        {QCoreApplication::translate("tarvo::WindowShortcuts", "Every page"),
         QCoreApplication::translate("tarvo::WindowShortcuts", "Close the window"),
         {windowKeys::closeWindow()}},
        {QCoreApplication::translate("tarvo::WindowShortcuts", "Every page"),
         QCoreApplication::translate("tarvo::WindowShortcuts", "Full Screen"),
         {windowKeys::fullScreen()}},
        {QCoreApplication::translate("tarvo::WindowShortcuts", "Every page"),
         QCoreApplication::translate("tarvo::WindowShortcuts", "Back to the page before"),
         {QKeySequence(Qt::Key_Escape)}},
    };
    // Holds `entries` by reference, so each check also sees what the loops below have added.
    const auto listed = [&entries](const QKeySequence& key) {
        for (const ShortcutEntry& entry : std::as_const(entries)) {
            if (entry.keys.contains(key))
                return true;
        }
        return false;
    };
    // The workspace's menus, as built for a page (its commands are not needed to read keys).
    const std::unique_ptr<QMenuBar> bar(shell::buildShellMenuBar({}, nullptr));
    // Copied, since the group is renamed: a menu "Edit" becomes "Workspace: Edit".
    for (ShortcutEntry entry : shortcutsOf(bar.get())) {
        entry.group =
            QCoreApplication::translate("tarvo::WindowShortcuts", "Workspace: %1").arg(entry.group);
        // shortcutsOf() leaves out actions without keys, so there is a first one to take.
        if (!listed(entry.keys.constFirst()))
            entries.append(entry);
    }
    for (const shell::ShellShortcut& binding : shell::shellShortcutMap()) {
        // A binding without a path has nothing to put into "Open %1" and is left out, as is one
        // whose key is already listed.
        if (!binding.path.isEmpty() && !listed(binding.key))
            entries.append(
                {QCoreApplication::translate("tarvo::WindowShortcuts", "Workspace: Go"),
                 QCoreApplication::translate("tarvo::WindowShortcuts", "Open %1").arg(binding.path),
                 {binding.key}});
    }
    return entries;
}

} // namespace tarvo
