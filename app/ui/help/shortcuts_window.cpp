/*
 * Reads the keys out of a menu bar and shows them in a two-column tree. shortcutsOf() flattens the
 * menus into entries in menu order, and the window turns each run of entries with the same group
 * into a bold heading with its actions below. The entries hold copies, so the bar need not outlive
 * the call.
 */
#include "ui/help/shortcuts_window.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarvo {

namespace {

// "&Edit" is "Edit"; "&&" stays one ampersand.
QString withoutMnemonic(QString text) {
    // A doubled ampersand is parked as \x01 while the single ones are removed: "Cut && &Paste"
    // becomes "Cut & Paste". Removing first would lose both.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

void collect(const QMenu* menu, const QString& group, QList<ShortcutEntry>& into) {
    for (const QAction* action : menu->actions()) {
        if (action->menu()) {
            // Items of a submenu go under the top menu's name, so a group stays in one piece
            // however deep its items are nested.
            collect(action->menu(), group, into);
            continue;
        }
        // An entry made here has at least one key; windowShortcuts() relies on that when it takes
        // the first.
        if (action->isSeparator() || action->shortcuts().isEmpty())
            continue;
        into.append({group, withoutMnemonic(action->text()), action->shortcuts()});
    }
}

} // namespace

QList<ShortcutEntry> shortcutsOf(const QMenuBar* bar) {
    QList<ShortcutEntry> entries;
    if (!bar)
        return entries;
    for (const QAction* top : bar->actions()) {
        if (top->menu())
            collect(top->menu(), withoutMnemonic(top->text()), entries);
    }
    return entries;
}

ShortcutsWindow::ShortcutsWindow(const QList<ShortcutEntry>& entries, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("tarvo.help.shortcuts"));
    setWindowTitle(tr("Keyboard Shortcuts"));
    auto* layout = new QVBoxLayout(this);
    auto* tree = new QTreeWidget(this);
    tree->setObjectName(QStringLiteral("tarvo.help.shortcuts.list"));
    tree->setAccessibleName(tr("Keyboard shortcuts"));
    tree->setColumnCount(2);
    tree->setHeaderLabels({tr("Action"), tr("Keys")});
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    QTreeWidgetItem* group = nullptr;
    for (const ShortcutEntry& entry : entries) {
        // Compared with the latest heading alone: a group whose entries are not adjacent would get
        // a second heading.
        if (!group || group->text(0) != entry.group) {
            group = new QTreeWidgetItem(tree, {entry.group});
            QFont bold = group->font(0);
            bold.setBold(true);
            group->setFont(0, bold);
            group->setFirstColumnSpanned(true);
            group->setExpanded(true);
        }
        QStringList keys;
        for (const QKeySequence& key : entry.keys)
            keys << key.toString(QKeySequence::NativeText);
        new QTreeWidgetItem(group, {entry.action, keys.join(tr(" or "))});
    }
    tree->expandAll();
    tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    tree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // Left on, this would stretch the Keys column in spite of the mode set above.
    tree->header()->setStretchLastSection(false);
    layout->addWidget(tree);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(520, 560);
    tree->setFocus();
}

} // namespace tarvo
