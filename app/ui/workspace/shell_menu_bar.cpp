/*
 * Builds the workspace window's menu bar and the shell's shortcuts from one set of callbacks.
 * shellShortcutMap is the shared table: installShellShortcuts makes a QShortcut of each row, and
 * addItem looks keys up in it so that a menu item with the same key steps back instead of
 * clashing. Items run their callback through a small wrapper that does nothing when the callback
 * is empty. The callbacks are copied into the connections, so the ShellCommands passed in may go
 * away once the bar and the shortcuts are built.
 */
#include "shell_menu_bar.h"

#include "desktop/window_keys.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace tarvo::shell {

namespace {

QKeySequence ctrl(Qt::Key key) {
    return QKeySequence(Qt::CTRL | key);
}

QKeySequence ctrlShift(Qt::Key key) {
    return QKeySequence(Qt::CTRL | Qt::SHIFT | key);
}

// Compares whole sequences, so Ctrl+Shift+P matches its row but Ctrl+P does not.
bool inWindowMap(const QKeySequence& key) {
    for (const ShellShortcut& s : shellShortcutMap()) {
        if (s.key == key)
            return true;
    }
    return false;
}

// "&Edit" is "Edit": item names stay the same whatever the mnemonic.
QString plainTitle(const QMenu* menu) {
    QString title = menu->title();
    return title.remove(u'&');
}

// The object name joins menu title and item text, as in "Go/Back"; translated texts go into it as
// shown, so the name follows the language.
QAction* addItem(QMenu* menu, const QString& text, const QKeySequence& key,
                 std::function<void()> action) {
    QAction* item = menu->addAction(text);
    item->setObjectName(plainTitle(menu) + u'/' + text);
    if (!key.isEmpty()) {
        item->setShortcut(key);
        // Keys the window's map also binds would be ambiguous (and then fire nothing); they stay
        // on the menu item, answered only while the menu itself has the focus.
        if (inWindowMap(key))
            item->setShortcutContext(Qt::WidgetShortcut);
    }
    QObject::connect(item, &QAction::triggered, menu, [action] {
        if (action)
            action();
    });
    return item;
}

// An item whose key another answers (the window, or the page while it has the focus): the menu
// shows the key, and the item works from the menu.
QAction* addShownItem(QMenu* menu, const QString& text, const QKeySequence& key,
                      std::function<void()> action) {
    // addItem gives only mapped keys the widget context; here it is forced, for keys such as
    // Ctrl+W that something outside the map answers.
    QAction* item = addItem(menu, text, key, std::move(action));
    item->setShortcutContext(Qt::WidgetShortcut);
    return item;
}

std::function<void()> edit(const ShellCommands& commands, WebView::Edit command) {
    // The callback is copied into the lambda, where the copy hides this function's own name. step
    // and open keep copies in the same way.
    return [edit = commands.edit, command] {
        if (edit)
            edit(command);
    };
}

std::function<void()> step(const ShellCommands& commands, WebView::Step direction) {
    return [step = commands.step, direction] {
        if (step)
            step(direction);
    };
}

std::function<void()> open(const ShellCommands& commands, const QString& path) {
    return [navigate = commands.navigate, path] {
        if (navigate)
            navigate(path);
    };
}

} // namespace

QString zoomLevelText(double factor) {
    // Rounded, because a factor times 100 need not be exact: 1.1 gives a hair over 110 and shows
    // as "110 %".
    return QObject::tr("%1 %").arg(qRound(factor * 100));
}

const QList<ShellShortcut>& shellShortcutMap() {
    // Built at the first call and then shared, so the returned reference stays valid. Each row
    // fills either the path or the command, never both; installShellShortcuts tells them apart by
    // the empty path.
    static const QList<ShellShortcut> map = {
        {ctrl(Qt::Key_1), QStringLiteral("/~general"), {}},
        {ctrl(Qt::Key_2), QStringLiteral("/~ops"), {}},
        {ctrl(Qt::Key_3), QStringLiteral("/~product"), {}},
        {ctrl(Qt::Key_T), QStringLiteral("/timeline"), {}},
        {ctrlShift(Qt::Key_P), QStringLiteral("/me"), {}},
        {ctrlShift(Qt::Key_H), QStringLiteral("/talk/hermes"), {}},
        {ctrlShift(Qt::Key_B), {}, QStringLiteral("brief")},
        {ctrl(Qt::Key_R), {}, QStringLiteral("reload")},
    };
    return map;
}

QMenuBar* buildShellMenuBar(const ShellCommands& c, QWidget* parent) {
    auto* bar = new QMenuBar(parent);
    bar->setObjectName(QStringLiteral("tarvo.shell.menuBar"));

    QMenu* app = bar->addMenu(QCoreApplication::translate("tarvo::ShellMenuBar", "&TARVO"));
    QAction* about = addItem(app, QCoreApplication::translate("tarvo::ShellMenuBar", "About TARVO"),
                             {}, c.about);
    // On macOS Qt moves items with the about, preferences and quit roles into the application
    // menu; without a set role, Qt would guess from the text.
    about->setMenuRole(QAction::AboutRole);
    addShownItem(app, QObject::tr("Settings…"), windowKeys::settings(), c.settings)
        ->setMenuRole(QAction::PreferencesRole);
    app->addSeparator();
    // This key and Ctrl+R below are in the window's map, so addItem keeps both items from
    // answering outside the menu. That is why they can appear again under Conversation with the
    // same keys.
    addItem(app, QCoreApplication::translate("tarvo::ShellMenuBar", "On-device brief"),
            ctrlShift(Qt::Key_B), c.brief);
    addItem(app, QCoreApplication::translate("tarvo::ShellMenuBar", "Reload"), ctrl(Qt::Key_R),
            c.reload);
    app->addSeparator();
    // The lambda keeps the raw parent pointer, which holds because the bar is its child and is
    // destroyed with it.
    addItem(app, QCoreApplication::translate("tarvo::ShellMenuBar", "Hide TARVO"), {}, [parent] {
        if (parent && parent->window())
            parent->window()->showMinimized();
    });
    // Where the platform defines no standard quit key the sequence is empty, and addItem then sets
    // no shortcut.
    QAction* quit = addItem(app, QCoreApplication::translate("tarvo::ShellMenuBar", "Quit TARVO"),
                            QKeySequence::Quit, [] { QApplication::quit(); });
    quit->setMenuRole(QAction::QuitRole);

    // The page edits its own text with these keys; from the menu they reach the focused field.
    QMenu* editing = bar->addMenu(QObject::tr("&Edit"));
    addShownItem(editing, QObject::tr("Undo"), QKeySequence::Undo, edit(c, WebView::Edit::undo));
    addShownItem(editing, QObject::tr("Redo"), QKeySequence::Redo, edit(c, WebView::Edit::redo));
    editing->addSeparator();
    addShownItem(editing, QObject::tr("Cut"), QKeySequence::Cut, edit(c, WebView::Edit::cut));
    addShownItem(editing, QObject::tr("Copy"), QKeySequence::Copy, edit(c, WebView::Edit::copy));
    addShownItem(editing, QObject::tr("Paste"), QKeySequence::Paste, edit(c, WebView::Edit::paste));
    addShownItem(editing, QObject::tr("Select All"), QKeySequence::SelectAll,
                 edit(c, WebView::Edit::selectAll));
    editing->addSeparator();
    // Find is not in the window's map, so addItem leaves its key live outside the menu, unlike the
    // editing keys above, which the page answers.
    addItem(editing, QCoreApplication::translate("tarvo::ShellMenuBar", "Find in Page…"),
            QKeySequence::Find, c.find);

    QMenu* go = bar->addMenu(QCoreApplication::translate("tarvo::ShellMenuBar", "&Go"));
    // Alt+Left and Alt+Right, as in browsers: back and forward in the page.
    addItem(go, QObject::tr("Back"), QKeySequence(Qt::ALT | Qt::Key_Left),
            step(c, WebView::Step::back));
    addItem(go, QObject::tr("Forward"), QKeySequence(Qt::ALT | Qt::Key_Right),
            step(c, WebView::Step::forward));
    go->addSeparator();
    addItem(go, QCoreApplication::translate("tarvo::ShellMenuBar", "Timeline"), ctrl(Qt::Key_T),
            open(c, QStringLiteral("/timeline")));
    addItem(go, QCoreApplication::translate("tarvo::ShellMenuBar", "Private agents"),
            ctrlShift(Qt::Key_P), open(c, QStringLiteral("/me")));
    // Ctrl+G is not in the map, so the menu item itself answers it; Ctrl+1 opens the same path
    // through the map.
    addItem(go, QStringLiteral("~general"), ctrl(Qt::Key_G), open(c, QStringLiteral("/~general")));
    addItem(go, QCoreApplication::translate("tarvo::ShellMenuBar", "Switch space"), {},
            c.switchSpace);
    go->addSeparator();
    // Alt+Home, as in browsers: no key of the window's map or of the page's own editing.
    addItem(go, QCoreApplication::translate("tarvo::ShellMenuBar", "Home"),
            QKeySequence(Qt::ALT | Qt::Key_Home), c.goHome);

    QMenu* view = bar->addMenu(QCoreApplication::translate("tarvo::ShellMenuBar", "&View"));
    // Ctrl+= is where Ctrl++ is on most layouts; both zoom in, as in browsers.
    addItem(view, QCoreApplication::translate("tarvo::ShellMenuBar", "Zoom In"),
            QKeySequence::ZoomIn, c.zoomIn)
        ->setShortcuts({QKeySequence::ZoomIn, ctrl(Qt::Key_Equal)});
    addItem(view, QCoreApplication::translate("tarvo::ShellMenuBar", "Zoom Out"),
            QKeySequence::ZoomOut, c.zoomOut);
    addItem(view, QCoreApplication::translate("tarvo::ShellMenuBar", "Actual Size"),
            ctrl(Qt::Key_0), c.zoomReset);
    // The level now, read as the menu opens.
    QAction* level = view->addAction(QObject::tr("Zoom: %1").arg(zoomLevelText(1.0)));
    level->setObjectName(QStringLiteral("View/Zoom level"));
    // Disabled because the line only reports the level and has nothing to run.
    level->setEnabled(false);
    // Without a zoomFactor callback the level falls back to 1.0, and the line reads "Zoom: 100 %".
    QObject::connect(view, &QMenu::aboutToShow, level, [level, factor = c.zoomFactor] {
        level->setText(QObject::tr("Zoom: %1").arg(zoomLevelText(factor ? factor() : 1.0)));
    });
    view->addSeparator();
    addShownItem(view, QObject::tr("Full Screen"), windowKeys::fullScreen(),
                 [parent] { toggleFullScreen(parent ? parent->window() : nullptr); });
    addItem(view, QCoreApplication::translate("tarvo::ShellMenuBar", "Downloads"),
            ctrlShift(Qt::Key_Y), c.downloads);

    QMenu* agents = bar->addMenu(QCoreApplication::translate("tarvo::ShellMenuBar", "&Agents"));
    // Ctrl+1-3 open channels from the window's map, so these items show no key.
    addItem(agents, QStringLiteral("ChatGPT"), {}, open(c, QStringLiteral("/talk/openai")));
    addItem(agents, QCoreApplication::translate("tarvo::ShellMenuBar", "Claude"), {},
            open(c, QStringLiteral("/talk/claude")));
    addItem(agents, QCoreApplication::translate("tarvo::ShellMenuBar", "Grok"), {},
            open(c, QStringLiteral("/talk/grok")));
    // Ctrl+4 is not in the map, so it stays live here; the map opens the same path with
    // Ctrl+Shift+H.
    addItem(agents, QCoreApplication::translate("tarvo::ShellMenuBar", "Hermes"), ctrl(Qt::Key_4),
            open(c, QStringLiteral("/talk/hermes")));

    QMenu* conversation =
        bar->addMenu(QCoreApplication::translate("tarvo::ShellMenuBar", "&Conversation"));
    addItem(conversation, QCoreApplication::translate("tarvo::ShellMenuBar", "Share conversation"),
            ctrlShift(Qt::Key_S), c.share);
    addItem(conversation, QCoreApplication::translate("tarvo::ShellMenuBar", "On-device brief"),
            ctrlShift(Qt::Key_B), c.brief);
    addItem(conversation, QCoreApplication::translate("tarvo::ShellMenuBar", "Reload"),
            ctrl(Qt::Key_R), c.reload);

    QMenu* window = bar->addMenu(QCoreApplication::translate("tarvo::ShellMenuBar", "&Window"));
    // close() sends the window a close event, which it can still refuse.
    addShownItem(window, QObject::tr("Close Window"), windowKeys::closeWindow(), [parent] {
        if (parent && parent->window())
            parent->window()->close();
    });
    window->addSeparator();
    addItem(window, QCoreApplication::translate("tarvo::ShellMenuBar", "Re-authenticate"), {},
            c.reauthenticate);
    addItem(window, QCoreApplication::translate("tarvo::ShellMenuBar", "Open in browser"), {},
            c.openExternal);

    QMenu* help = bar->addMenu(QObject::tr("&Help"));
    addShownItem(help, QObject::tr("Keyboard Shortcuts"), windowKeys::shortcuts(), c.shortcuts);
    addItem(help, QObject::tr("About TARVO"), {}, c.about);
    return bar;
}

// One shortcut is made per row, in the map's order. The shell owns them, so the returned pointers
// are good only as long as it lives.
QList<QShortcut*> installShellShortcuts(const ShellCommands& c, QWidget* shell) {
    QList<QShortcut*> shortcuts;
    for (const ShellShortcut& binding : shellShortcutMap()) {
        std::function<void()> action;
        // A path wins over a command, and a command other than "brief" falls through to reload; a
        // new command name in the map needs its own branch here.
        if (!binding.path.isEmpty())
            action = open(c, binding.path);
        else if (binding.command == QLatin1String("brief"))
            action = c.brief;
        else
            action = c.reload;
        auto* shortcut = new QShortcut(binding.key, shell);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        shortcut->setAutoRepeat(true);
        QObject::connect(shortcut, &QShortcut::activated, shell, [action] {
            if (action)
                action();
        });
        shortcuts << shortcut;
    }
    return shortcuts;
}

} // namespace tarvo::shell
