#include "shell_menu_bar.h"

#include "ui/settings/settings_page.h"

#include <QAction>
#include <QApplication>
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

bool inWindowMap(const QKeySequence& key) {
    for (const ShellShortcut& s : shellShortcutMap()) {
        if (s.key == key)
            return true;
    }
    return false;
}

QAction* addItem(QMenu* menu, const QString& text, const QKeySequence& key,
                 std::function<void()> action) {
    QAction* item = menu->addAction(text);
    item->setObjectName(menu->title() + u'/' + text);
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

std::function<void()> open(const ShellCommands& commands, const QString& path) {
    return [navigate = commands.navigate, path] {
        if (navigate)
            navigate(path);
    };
}

} // namespace

const QList<ShellShortcut>& shellShortcutMap() {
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

    QMenu* app = bar->addMenu(QStringLiteral("TARVO"));
    QAction* about = addItem(app, QStringLiteral("About TARVO"), {}, c.about);
    about->setMenuRole(QAction::AboutRole);
    QAction* settings =
        addItem(app, QObject::tr("Settings…"), SettingsPage::shortcut(), c.settings);
    // The window answers the key on every page; the item only shows it.
    settings->setShortcutContext(Qt::WidgetShortcut);
    settings->setMenuRole(QAction::PreferencesRole);
    app->addSeparator();
    addItem(app, QStringLiteral("On-device brief"), ctrlShift(Qt::Key_B), c.brief);
    addItem(app, QStringLiteral("Reload"), ctrl(Qt::Key_R), c.reload);
    app->addSeparator();
    addItem(app, QStringLiteral("Hide TARVO"), {}, [parent] {
        if (parent && parent->window())
            parent->window()->showMinimized();
    });
    QAction* quit = addItem(app, QStringLiteral("Quit TARVO"), QKeySequence::Quit,
                            [] { QApplication::quit(); });
    quit->setMenuRole(QAction::QuitRole);

    QMenu* go = bar->addMenu(QStringLiteral("Go"));
    addItem(go, QStringLiteral("Timeline"), ctrl(Qt::Key_T), open(c, QStringLiteral("/timeline")));
    addItem(go, QStringLiteral("Private agents"), ctrlShift(Qt::Key_P),
            open(c, QStringLiteral("/me")));
    addItem(go, QStringLiteral("~general"), ctrl(Qt::Key_G), open(c, QStringLiteral("/~general")));
    addItem(go, QStringLiteral("Switch space"), {}, c.switchSpace);
    go->addSeparator();
    // Alt+Home, as in browsers: no key of the window's map or of the page's own editing.
    addItem(go, QStringLiteral("Home"), QKeySequence(Qt::ALT | Qt::Key_Home), c.goHome);

    QMenu* view = bar->addMenu(QStringLiteral("View"));
    // Ctrl+= is where Ctrl++ is on most layouts; both zoom in, as in browsers.
    addItem(view, QStringLiteral("Zoom In"), QKeySequence::ZoomIn, c.zoomIn)
        ->setShortcuts({QKeySequence::ZoomIn, ctrl(Qt::Key_Equal)});
    addItem(view, QStringLiteral("Zoom Out"), QKeySequence::ZoomOut, c.zoomOut);
    addItem(view, QStringLiteral("Actual Size"), ctrl(Qt::Key_0), c.zoomReset);
    view->addSeparator();
    addItem(view, QStringLiteral("Find in Page…"), QKeySequence::Find, c.find);
    addItem(view, QStringLiteral("Downloads"), ctrlShift(Qt::Key_Y), c.downloads);

    QMenu* agents = bar->addMenu(QStringLiteral("Agents"));
    // Ctrl+1-3 open channels from the window's map, so these items show no key.
    addItem(agents, QStringLiteral("ChatGPT"), {}, open(c, QStringLiteral("/talk/openai")));
    addItem(agents, QStringLiteral("Claude"), {}, open(c, QStringLiteral("/talk/claude")));
    addItem(agents, QStringLiteral("Grok"), {}, open(c, QStringLiteral("/talk/grok")));
    addItem(agents, QStringLiteral("Hermes"), ctrl(Qt::Key_4),
            open(c, QStringLiteral("/talk/hermes")));

    QMenu* conversation = bar->addMenu(QStringLiteral("Conversation"));
    addItem(conversation, QStringLiteral("Share conversation"), ctrlShift(Qt::Key_S), c.share);
    addItem(conversation, QStringLiteral("On-device brief"), ctrlShift(Qt::Key_B), c.brief);
    addItem(conversation, QStringLiteral("Reload"), ctrl(Qt::Key_R), c.reload);

    QMenu* window = bar->addMenu(QStringLiteral("Window"));
    addItem(window, QStringLiteral("Re-authenticate"), {}, c.reauthenticate);
    addItem(window, QStringLiteral("Open in browser"), {}, c.openExternal);
    return bar;
}

QList<QShortcut*> installShellShortcuts(const ShellCommands& c, QWidget* shell) {
    QList<QShortcut*> shortcuts;
    for (const ShellShortcut& binding : shellShortcutMap()) {
        std::function<void()> action;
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
