#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QList>

class QMenuBar;

namespace tarvo {

// One key and what it does, under the group (a menu's name) it belongs to.
struct ShortcutEntry {
    QString group;
    QString action;
    QList<QKeySequence> keys;
};

// Every item of the menus that has a key, in menu order, named without their mnemonics.
QList<ShortcutEntry> shortcutsOf(const QMenuBar* bar);

// Help > Keyboard Shortcuts: every key of the window, grouped, in a list the keyboard and screen
// readers move through. Esc closes it.
class ShortcutsWindow : public QDialog {
    Q_OBJECT
public:
    explicit ShortcutsWindow(const QList<ShortcutEntry>& entries, QWidget* parent = nullptr);
};

} // namespace tarvo
