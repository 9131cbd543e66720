#include "ui/help/window_shortcuts.h"

#include "desktop/window_keys.h"
#include "ui/workspace/shell_menu_bar.h"

#include <QCoreApplication>
#include <QMenuBar>
#include <memory>

namespace tarvo {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tarvo::WindowShortcuts", text);
}

} // namespace

QList<ShortcutEntry> windowShortcuts() {
    QList<ShortcutEntry> entries{
        {tr("Every page"), tr("Settings"), {windowKeys::settings()}},
        {tr("Every page"), tr("Keyboard Shortcuts"), {windowKeys::shortcuts()}},
        {tr("Every page"), tr("Close the window"), {windowKeys::closeWindow()}},
        {tr("Every page"), tr("Full Screen"), {windowKeys::fullScreen()}},
        {tr("Every page"), tr("Back to the page before"), {QKeySequence(Qt::Key_Escape)}},
    };
    const auto listed = [&entries](const QKeySequence& key) {
        for (const ShortcutEntry& entry : std::as_const(entries)) {
            if (entry.keys.contains(key))
                return true;
        }
        return false;
    };
    // The workspace's menus, as built for a page (its commands are not needed to read keys).
    const std::unique_ptr<QMenuBar> bar(shell::buildShellMenuBar({}, nullptr));
    for (ShortcutEntry entry : shortcutsOf(bar.get())) {
        entry.group = tr("Workspace: %1").arg(entry.group);
        if (!listed(entry.keys.constFirst()))
            entries.append(entry);
    }
    for (const shell::ShellShortcut& binding : shell::shellShortcutMap()) {
        if (!binding.path.isEmpty() && !listed(binding.key))
            entries.append({tr("Workspace: Go"), tr("Open %1").arg(binding.path), {binding.key}});
    }
    return entries;
}

} // namespace tarvo
