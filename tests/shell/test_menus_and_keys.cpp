// The workspace's menus and the window's own keys: every menu has its Alt+letter, no key is
// claimed twice (nor one the page edits with), each item runs its command, and the shortcuts
// window and the About dialog show what they say.

#include "desktop/window_keys.h"
#include "ui/help/about_dialog.h"
#include "ui/help/shortcuts_window.h"
#include "ui/help/window_shortcuts.h"
#include "ui/workspace/shell_menu_bar.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace tarvo;

// Checks the workspace's menu bar, the window's own keys and the two help windows against each
// other. Menu tests build a bar from a set of commands, find its actions by object name, trigger
// them and compare what a Recorder noted. Key tests collect bindings from the menus, the window
// keys and the shell's shortcut map and look for overlaps, or press the keys in a live window.
// Each test builds its own bar, window or dialog.
Q_DECLARE_METATYPE(WebView::Edit)

namespace {

// The commands, recording what ran.
struct Recorder {
    QStringList ran;
    QList<WebView::Edit> edits;
    QList<WebView::Step> steps;
    // The functions returned hold a pointer to this Recorder, so it must stay in place and outlive
    // the menu bar that calls them. The tests declare it before the bar, which is therefore
    // destroyed first.
    shell::ShellCommands commands() {
        shell::ShellCommands c;
        // Makes a command from a name: note("find") returns a function that appends "find" to ran.
        // The name is copied into it because the call comes later.
        const auto note = [this](const QString& name) { return [this, name] { ran << name; }; };
        c.settings = note(QStringLiteral("settings"));
        c.shortcuts = note(QStringLiteral("shortcuts"));
        c.about = note(QStringLiteral("about"));
        c.find = note(QStringLiteral("find"));
        c.edit = [this](WebView::Edit e) { edits << e; };
        c.step = [this](WebView::Step s) { steps << s; };
        return c;
    }
};

// Collects the entries one level deep, leaving out separators; an entry that opens a submenu is
// listed itself, but not what is in it. Every top-level action must have a menu, since it is used
// without a check.
QList<QAction*> items(const QMenuBar* bar) {
    QList<QAction*> all;
    for (QAction* top : bar->actions()) {
        for (QAction* item : top->menu()->actions()) {
            if (!item->isSeparator())
                all << item;
        }
    }
    return all;
}

} // namespace

class MenusAndKeysTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyMenuHasItsOwnLetter() {
        // Empty commands are enough, as nothing is triggered here.
        const std::unique_ptr<QMenuBar> bar(shell::buildShellMenuBar({}, nullptr));
        QSet<QChar> letters;
        QStringList titles;
        for (QAction* top : bar->actions()) {
            QString title = top->text();
            const qsizetype at = title.indexOf(u'&');
            // Fails for a title with no '&' and for one that ends in it, so the read of the next
            // character stays in range. "&Help" would give position 0 and the letter h.
            QVERIFY2(at >= 0 && at + 1 < title.size(), qPrintable(title));
            // Lower case makes "&E" and "&e" count as the same letter, since Alt does not tell
            // them apart.
            const QChar letter = title.at(at + 1).toLower();
            QVERIFY2(!letters.contains(letter), qPrintable(title));
            letters << letter;
            titles << title.remove(u'&');
        }
        QCOMPARE(titles, (QStringList{QStringLiteral("TARVO"), QStringLiteral("Edit"),
                                      QStringLiteral("Go"), QStringLiteral("View"),
                                      QStringLiteral("Agents"), QStringLiteral("Conversation"),
                                      QStringLiteral("Window"), QStringLiteral("Help")}));
    }

    // A key two bindings answer at once fires neither; the page's editing keys, the window's
    // keys and the window map's keys belong to them, so the menus only show those.
    void noKeyIsClaimedTwice() {
        const std::unique_ptr<QMenuBar> bar(shell::buildShellMenuBar({}, nullptr));
        QList<QKeySequence> others{windowKeys::settings(), windowKeys::shortcuts(),
                                   windowKeys::closeWindow(), windowKeys::fullScreen()};
        // keyBindings() returns all the keys the platform gives an action, not just the main one,
        // so second bindings are reserved as well.
        for (const auto key : {QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Cut,
                               QKeySequence::Copy, QKeySequence::Paste, QKeySequence::SelectAll})
            others << QKeySequence::keyBindings(key);
        for (const shell::ShellShortcut& binding : shell::shellShortcutMap())
            others << binding.key;
        QHash<QKeySequence, QString> claimed;
        for (QAction* item : items(bar.get())) {
            // A shortcut with widget context fires only while its own widget has focus. Such an
            // item shows the key without claiming it, so it is left out; without this the editing
            // items would clash with the keys gathered above.
            if (item->shortcutContext() == Qt::WidgetShortcut)
                continue;
            // shortcuts() includes the alternative keys, which shortcut() would miss.
            for (const QKeySequence& key : item->shortcuts()) {
                QVERIFY2(!others.contains(key), qPrintable(item->objectName()));
                QVERIFY2(!claimed.contains(key),
                         qPrintable(item->objectName() + QStringLiteral(" and ") + claimed[key]));
                claimed.insert(key, item->objectName());
            }
        }
    }

    void itemsRunTheirCommands_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("ran");
        // The object names are menu and item joined by a slash, and "…" is one character, not
        // three dots. Changing an item's object name breaks the lookup here.
        QTest::newRow("settings") << QStringLiteral("TARVO/Settings…")
                                  << QStringLiteral("settings");
        QTest::newRow("shortcuts")
            << QStringLiteral("Help/Keyboard Shortcuts") << QStringLiteral("shortcuts");
        QTest::newRow("about") << QStringLiteral("Help/About TARVO") << QStringLiteral("about");
        QTest::newRow("find") << QStringLiteral("Edit/Find in Page…") << QStringLiteral("find");
    }
    void itemsRunTheirCommands() {
        QFETCH(QString, item);
        QFETCH(QString, ran);
        Recorder recorder;
        const std::unique_ptr<QMenuBar> bar(shell::buildShellMenuBar(recorder.commands(), nullptr));
        auto* action = bar->findChild<QAction*>(item);
        QVERIFY(action);
        action->trigger();
        // The whole list is compared, so a command that runs twice or sets off another one fails
        // too.
        QCOMPARE(recorder.ran, QStringList{ran});
    }

    void editAndHistoryReachThePage() {
        Recorder recorder;
        const std::unique_ptr<QMenuBar> bar(shell::buildShellMenuBar(recorder.commands(), nullptr));
        // The order here has to match the expected lists below. Edits and steps are recorded
        // apart, so the order between the two kinds is not checked.
        for (const char* name : {"Edit/Undo", "Edit/Redo", "Edit/Cut", "Edit/Copy", "Edit/Paste",
                                 "Edit/Select All", "Go/Back", "Go/Forward"})
            bar->findChild<QAction*>(QString::fromUtf8(name))->trigger();
        QCOMPARE(recorder.edits,
                 (QList<WebView::Edit>{WebView::Edit::undo, WebView::Edit::redo, WebView::Edit::cut,
                                       WebView::Edit::copy, WebView::Edit::paste,
                                       WebView::Edit::selectAll}));
        QCOMPARE(recorder.steps,
                 (QList<WebView::Step>{WebView::Step::back, WebView::Step::forward}));
        QCOMPARE(bar->findChild<QAction*>(QStringLiteral("Go/Back"))->shortcut(),
                 QKeySequence(Qt::ALT | Qt::Key_Left));
    }

    // The window's keys on a window's pages: F11 full screen and back, Ctrl+, its action,
    // Ctrl+W closes the window.
    void windowKeysWorkOnEveryPage() {
        QWidget window;
        auto* pages = new QWidget(&window);
        auto* field = new QWidget(pages);
        field->setFocusPolicy(Qt::StrongFocus);
        int settings = 0;
        // The keys are installed on the pages widget while the focus sits in a child of it, so
        // they have to work from a descendant and not only from the widget itself.
        installWindowKeys(pages, {[&settings] { ++settings; }, {}});
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Comma, Qt::ControlModifier);
        QCOMPARE(settings, 1);
        QTest::keyClick(field, Qt::Key_F11);
        // The window system may change the state some time after the key, so the check is repeated
        // until it holds or times out. The flag is masked out because other states can be set
        // along with it. The second F11 must wait for this, as it is meant to undo a full screen
        // that has taken effect.
        QTRY_VERIFY(window.windowState() & Qt::WindowFullScreen);
        QTest::keyClick(field, Qt::Key_F11);
        QTRY_VERIFY(!(window.windowState() & Qt::WindowFullScreen));
        // Comes last because it closes the window, and the other keys need it open and active.
        QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(!window.isVisible());
    }

    void shortcutsWindowListsEveryKeyOnce() {
        const QList<ShortcutEntry> entries = windowShortcuts();
        QList<QKeySequence> seen;
        for (const ShortcutEntry& entry : entries) {
            for (const QKeySequence& key : entry.keys) {
                // One list serves all entries, so a key fails whether it is repeated in another
                // entry or within the same one.
                QVERIFY2(!seen.contains(key), qPrintable(entry.action));
                seen << key;
            }
        }
        // A sample from different places: the window's own keys, history, a numbered key and find.
        // It catches a list that has no duplicates only because a group was left out.
        for (const QKeySequence& key :
             {windowKeys::settings(), windowKeys::closeWindow(), windowKeys::fullScreen(),
              QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::CTRL | Qt::Key_1),
              QKeySequence(QKeySequence::Find)})
            QVERIFY2(seen.contains(key), qPrintable(key.toString()));

        ShortcutsWindow window(entries);
        auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("tarvo.help.shortcuts.list"));
        // The top-level items are groups and their children are the shortcuts, so the rows are
        // added up over the groups; their sum must equal the number of entries, with none dropped
        // or doubled.
        int rows = 0;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            rows += tree->topLevelItem(i)->childCount();
        QCOMPARE(rows, entries.size());
        QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("Settings"));
        // The second column holds the key as the platform writes it, so the expected text is made
        // with NativeText too.
        QCOMPARE(tree->topLevelItem(0)->child(0)->text(1),
                 windowKeys::settings().toString(QKeySequence::NativeText));
    }

    void aboutNamesVersionAndLicences() {
        // The version is shown just as it is passed in, build number included, after the word
        // "Version".
        AboutDialog about(QStringLiteral("0.9.0 (42)"));
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("tarvo.help.about.version"))->text(),
                 QStringLiteral("Version 0.9.0 (42)"));
        const QString licences =
            about.findChild<QLabel*>(QStringLiteral("tarvo.help.about.licences"))->text();
        // The dash is written as an escape, so the comparison does not depend on the encoding of
        // the source. contains() leaves room for other entries in the same label.
        QVERIFY(licences.contains(QStringLiteral("Qt \u2014 LGPL-3.0")));
        QVERIFY(licences.contains(QStringLiteral("QCoro \u2014 MIT")));
    }
};

QTEST_MAIN(MenusAndKeysTest)
#include "test_menus_and_keys.moc"
