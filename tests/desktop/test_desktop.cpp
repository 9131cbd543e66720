/*
 * Exercises the desktop side of the app against real widgets, temporary folders and an in-process
 * message bus. Each slot builds the objects it needs, and slots ending in _data feed rows to the
 * slot of the same name, which reads them with QFETCH. The one thing shared is a temporary folder
 * that initTestCase puts in the environment as the config home, so an autostart entry built
 * without a folder lands there instead of in the user's real session. Checks on queued or painted
 * results spin the event loop until they hold.
 */
#include "desktop/autostart_entry.h"
#include "desktop/desktop_integration.h"
#include "desktop/window_title.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "platform/preferences/preference_store.h"
#include "support/fake_timer_clock.h"
#include "ui/first_paint.h"
#include "ui/navigator.h"
#include "ui/settings/desktop_settings_section.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;

namespace {

// A page that counts its paints.
class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        // Counted before the base class draws, so work that runs after this paint already sees it
        // in the count.
        ++paints;
        QWidget::paintEvent(event);
    }
};

// A file that can't be opened reads as an empty string, so the text checks on a missing entry fail
// as ordinary comparisons.
QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// The temporary folder lives as long as the test object, so the config home stays valid through
// all the slots and is deleted after the last one.
class DesktopTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;

private Q_SLOTS:
    void windowTitleNamesTheProductOnce_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("window");
        // With no page title the product stands alone, without a dash in front.
        QTest::newRow("home") << QString() << QStringLiteral("TARVO");
        QTest::newRow("page") << QStringLiteral("#design · Halvern")
                              << QStringLiteral("#design · Halvern — TARVO");
        // The trailing product name and its dot go before the suffix is added; otherwise this
        // would read "Ops · TARVO — TARVO".
        QTest::newRow("page naming the product")
            << QStringLiteral("Ops · TARVO") << QStringLiteral("Ops — TARVO");
        // Spaces and letter case don't count when the page title is nothing but the product.
        QTest::newRow("only the product") << QStringLiteral(" tarvo ") << QStringLiteral("TARVO");
        // A product name that is part of the page's own words stays, so here it rightly appears
        // twice.
        QTest::newRow("product inside")
            << QStringLiteral("TARVO notes") << QStringLiteral("TARVO notes — TARVO");
    }
    void windowTitleNamesTheProductOnce() {
        QFETCH(QString, page);
        QFETCH(QString, window);
        QCOMPARE(WindowTitle::compose(page), window);
    }

    // The window's title follows the page on top, its changes, and the home screen again.
    void windowTitleFollowsThePageOnTop() {
        QWidget window;
        auto* navigator = new Navigator(&window);
        navigator->push(new QWidget, QStringLiteral("home"));
        // Created after the home page is already in place, so it has to set the title at once and
        // can't wait for the next push.
        new WindowTitle(navigator, &window);
        QCOMPARE(window.windowTitle(), QStringLiteral("TARVO"));
        auto* page = new QWidget;
        page->setWindowTitle(QStringLiteral("Ops · TARVO"));
        navigator->push(page, QStringLiteral("workspace"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Ops — TARVO"));
        // No push or pop happens here: the title has to follow a change made by the page that is
        // already on top.
        page->setWindowTitle(QStringLiteral("#design · Halvern"));
        QCOMPARE(window.windowTitle(), QStringLiteral("#design · Halvern — TARVO"));
        navigator->pop();
        QCOMPARE(window.windowTitle(), QStringLiteral("TARVO"));
    }

    // Work held for the first paint runs once, right after the paint of the page that covers
    // the watched navigator whole; the deadline, on a clock that never moves here, plays no
    // part. Only a widget never painted waits for the deadline.
    void workWaitsForTheFirstPaint() {
        // Declared before the widgets so that it outlives them; time moves only through run().
        test::FakeTimerClock clock;
        QWidget window;
        window.resize(200, 100);
        auto* navigator = new Navigator(&window);
        // There is no layout in this window, so the navigator has to be given its size by hand for
        // the page to cover all of it.
        navigator->resize(window.size());
        auto* page = new PaintCounter;
        // A filled background makes the page opaque, and Qt may then skip painting what lies
        // beneath. The navigator itself may never get a paint event, so the work must be triggered
        // by the page's paint.
        page->setAutoFillBackground(true);
        navigator->push(page, QStringLiteral("home"));
        int ran = 0;
        // Starts at -1 so that "never ran" can be told from "ran before any paint", which would
        // leave 0.
        int paintsWhenRan = -1;
        afterFirstPaint(
            navigator,
            [&] {
                ++ran;
                paintsWhenRan = page->paints;
            },
            3000, &clock);
        // The window isn't shown yet, so handling events must not count as a paint.
        QCoreApplication::processEvents();
        QCOMPARE(ran, 0);
        window.show();
        QTRY_COMPARE(ran, 1);
        QVERIFY(paintsWhenRan >= 1);
        // Passes the deadline and paints once more: neither may run the work a second time.
        clock.run(3000);
        window.repaint();
        QCoreApplication::processEvents();
        QCOMPARE(ran, 1);

        QWidget hidden;
        int late = 0;
        afterFirstPaint(
            &hidden, [&late] { ++late; }, 3000, &clock);
        // Stops one step short of the deadline. 2999 must not fire, and the further 1 below makes
        // exactly 3000, which must.
        clock.run(2999);
        QCoreApplication::processEvents();
        QCOMPARE(late, 0);
        clock.run(1);
        QCOMPARE(late, 1);
        // The reverse order of the case above: the deadline came first, so the real first paint
        // must find nothing left to run.
        hidden.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hidden));
        QCoreApplication::processEvents();
        QCOMPARE(late, 1);
    }

    // Qt Test calls this before the first test whatever its place among the slots. The variable
    // has to be set before an entry is built without a folder, since its path is looked up from
    // there.
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", home_.filePath(QStringLiteral("config")).toUtf8());
    }

    // Written where the session looks, starting this very program; removed again.
    void openAtLoginWritesAndRemovesTheEntry() {
        // Built without a folder, so the path comes from the config home set in initTestCase.
        AutostartEntry entry;
        const QString expected = home_.filePath(QStringLiteral("config/autostart/tarvo.desktop"));
        QCOMPARE(entry.path(), expected);
        QVERIFY(!entry.isEnabled());
        const QString program = QCoreApplication::applicationFilePath();
        QVERIFY2(entry.setEnabled(true, program), qPrintable(entry.errorString()));
        QVERIFY(entry.isEnabled());
        const QString text = readAll(expected);
        QVERIFY(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
        QVERIFY(text.contains(QStringLiteral("\nType=Application\n")));
        // The line breaks on both sides pin the whole line, so an extra argument would fail. The
        // program path is compared unquoted, which holds as long as the path of the test binary
        // needs no quotes.
        QVERIFY(text.contains(QStringLiteral("\nExec=") + program + u'\n'));
        QVERIFY(text.contains(QStringLiteral("\nX-GNOME-Autostart-enabled=true\n")));
        const QString validator =
            QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        // The validator is an optional tool; on a machine without it the checks above have to do.
        if (!validator.isEmpty()) {
            QProcess validate;
            validate.start(validator, {expected});
            QVERIFY(validate.waitForFinished(10000));
            QVERIFY2(validate.exitCode() == 0, validate.readAllStandardOutput().constData());
        }
        QVERIFY(entry.setEnabled(true, program)); // again: still one entry, still on
        QVERIFY(entry.setEnabled(false, program));
        QVERIFY(!QFile::exists(expected));
        QVERIFY(entry.setEnabled(false, program)); // nothing to remove is fine
    }

    // Each row is a line appended to a freshly written entry, as another program might edit it,
    // with the state it should then read as.
    void entrySwitchedOffByTheDesktopReadsOff_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("enabled");
        // Only a line break is appended, which must not disturb the entry.
        QTest::newRow("as written") << QString() << true;
        QTest::newRow("hidden") << "Hidden=true" << false;
        // The entry is written with this key set to true, so the appended line is a second one for
        // the same key and the later value has to win.
        QTest::newRow("gnome switch off") << "X-GNOME-Autostart-enabled=false" << false;
        // The key follows a new group header, so it no longer belongs to the desktop entry and
        // must be ignored.
        QTest::newRow("in another group") << "[Other]\nHidden=true" << true;
    }
    void entrySwitchedOffByTheDesktopReadsOff() {
        QFETCH(QString, line);
        QFETCH(bool, enabled);
        QTemporaryDir config;
        // An explicit folder keeps these rows apart from each other and from the config home in
        // the environment.
        AutostartEntry entry(config.path());
        QVERIFY(entry.setEnabled(true, QStringLiteral("/usr/bin/tarvo")));
        QFile file(entry.path());
        // Appending puts the line after everything written, so it falls into whichever group comes
        // last in the file.
        QVERIFY(file.open(QIODevice::Append));
        file.write(line.toUtf8() + '\n');
        file.close();
        QCOMPARE(entry.isEnabled(), enabled);
    }

    void execArgumentsAreQuoted_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "/usr/bin/tarvo"
                               << "/usr/bin/tarvo";
        QTest::newRow("space") << "/opt/my apps/tarvo"
                               << "\"/opt/my apps/tarvo\"";
        // Inside the quotes the dollar sign, the backtick and the double quote each get a
        // backslash: /a/$x`y"z becomes "/a/\$x\`y\"z".
        QTest::newRow("specials") << "/a/$x`y\"z"
                                  << "\"/a/\\$x\\`y\\\"z\"";
        // A percent sign starts a field code in an Exec line, so it is doubled, and the argument
        // is quoted as well.
        QTest::newRow("percent") << "/a/50%"
                                 << "\"/a/50%%\"";
        // An empty argument needs its pair of quotes, or it would vanish from the command line.
        QTest::newRow("empty") << ""
                               << "\"\"";
    }
    void execArgumentsAreQuoted() {
        QFETCH(QString, argument);
        QFETCH(QString, quoted);
        QCOMPARE(AutostartEntry::execArgument(argument), quoted);
    }

    void unwritableFolderSaysSo() {
        QTemporaryDir config;
        QFile blocker(config.filePath(QStringLiteral("autostart")));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        AutostartEntry entry(config.path());
        // Failure must show in three ways: a false result, a message to display, and an entry that
        // still reads off.
        QVERIFY(!entry.setEnabled(true, QStringLiteral("/usr/bin/tarvo")));
        QVERIFY(!entry.errorString().isEmpty());
        QVERIFY(!entry.isEnabled());
    }

    // The choice is stored, then told to the host; its answer about the tray comes back.
    void keepInTrayIsStoredAndToldToTheHost() {
        // The test plays the host on one end of the bus while the object under test talks on the
        // other.
        engine::ChannelBus bus;
        engine::MethodChannel host(bus.hostEnd(), QStringLiteral("com.halvern.tarvo/tray"));
        QList<engine::MethodCall> calls;
        // Records each call in order and answers false to all of them, which the app must take as
        // "no tray".
        host.setMethodCallHandler(
            [&calls](const engine::MethodCall& call, engine::MethodResult result) {
                calls << call;
                result.success(false);
            });
        QTemporaryDir dir;
        platform::PreferenceStore prefs(dir.filePath(QStringLiteral("tarvo.conf")));
        QTemporaryDir config;
        DesktopIntegration desktop(bus.appEnd(), &prefs, AutostartEntry(config.path()),
                                   QStringLiteral("/usr/bin/tarvo"));
        QVERIFY(!desktop.keepInTray());
        desktop.start();
        // Starting sends the whole state without being asked: the count first, then the tray
        // choice, then Do not disturb.
        QTRY_COMPARE(calls.size(), 3);
        QCOMPARE(calls.at(0).method, QStringLiteral("setState"));
        QCOMPARE(calls.at(0).arguments[QStringLiteral("count")].toInt(), 0);
        QCOMPARE(calls.at(1).method, QStringLiteral("setKeepInTray"));
        QVERIFY(!calls.at(1).arguments.toBool(true));
        // Without a Do not disturb of its own, the menu shows it off.
        QCOMPARE(calls.at(2).method, QStringLiteral("setDoNotDisturb"));
        QCOMPARE(calls.at(2).arguments[QStringLiteral("choice")].toString(), QStringLiteral("off"));
        // Empty until the host has answered, so false here means an answer arrived and not merely
        // that none is known.
        QTRY_COMPARE(desktop.trayAvailable(), std::optional<bool>(false));

        QVERIFY(desktop.setKeepInTray(true));
        // Checked without waiting: the choice is already stored when the setter returns, while the
        // message to the host is still awaited below.
        QCOMPARE(prefs.getBool(DesktopIntegration::keepInTrayKey), std::optional<bool>(true));
        QTRY_COMPARE(calls.size(), 4);
        QVERIFY(calls.at(3).arguments.isTrue());
        desktop.setEscalationCount(2);
        desktop.setEscalationCount(2); // unchanged: not sent again
        QTRY_COMPARE(calls.size(), 5);
        // Gives a wrongly repeated message the chance to arrive before the count is compared
        // again.
        QCoreApplication::processEvents();
        QCOMPARE(calls.size(), 5);
        QCOMPARE(calls.at(4).arguments[QStringLiteral("tooltip")].toString(),
                 QStringLiteral("TARVO — 2 escalations"));

        QVERIFY(desktop.setOpenAtLogin(true));
        QVERIFY(desktop.openAtLogin());
        QVERIFY(readAll(config.filePath(QStringLiteral("autostart/tarvo.desktop")))
                    .contains(QStringLiteral("Exec=/usr/bin/tarvo\n")));
        const DesktopSettings settings = desktop.settings();
        QVERIFY(settings.keepInTray && settings.openAtLogin);
        QCOMPARE(settings.trayAvailable, std::optional<bool>(false));

        // Start hidden: the login entry starts TARVO in the background, and back.
        QVERIFY(desktop.setStartHidden(true));
        QVERIFY(desktop.startHidden());
        QVERIFY(readAll(config.filePath(QStringLiteral("autostart/tarvo.desktop")))
                    .contains(QStringLiteral("Exec=/usr/bin/tarvo --background\n")));
        // Turning the login entry off deletes its file, so the background choice has to be kept
        // elsewhere to come back when it is turned on again.
        QVERIFY(desktop.setOpenAtLogin(false));
        QVERIFY(desktop.setOpenAtLogin(true));
        QVERIFY(readAll(config.filePath(QStringLiteral("autostart/tarvo.desktop")))
                    .contains(QStringLiteral("Exec=/usr/bin/tarvo --background\n")));
        // With the entry switched on, a change of this choice must rewrite the file at once.
        QVERIFY(desktop.setStartHidden(false));
        QVERIFY(readAll(config.filePath(QStringLiteral("autostart/tarvo.desktop")))
                    .contains(QStringLiteral("Exec=/usr/bin/tarvo\n")));
    }

    // "Start hidden in the tray" is offered only where there is a tray to start in.
    void startHiddenOnlyWithATray_data() {
        QTest::addColumn<int>("tray"); // 1 there, 0 not there, -1 not known yet
        QTest::addColumn<bool>("offered");
        QTest::newRow("tray") << 1 << true;
        QTest::newRow("no tray") << 0 << false;
        QTest::newRow("not known yet") << -1 << false;
    }
    void startHiddenOnlyWithATray() {
        QFETCH(int, tray);
        QFETCH(bool, offered);
        DesktopSettings settings;
        // For -1 the optional stays empty, which is a different state from a tray known to be
        // missing.
        if (tray >= 0)
            settings.trayAvailable = tray == 1;
        QList<bool> calls;
        settings.setStartHidden = [&calls](bool hidden) {
            calls << hidden;
            return true;
        };
        DesktopSettingsSection section(settings);
        auto* hidden = section.findChild<QCheckBox*>(QStringLiteral("start_hidden"));
        // When not offered, the box doesn't exist at all; it isn't merely disabled or hidden.
        QCOMPARE(hidden != nullptr, offered);
        if (hidden) {
            hidden->click();
            QCOMPARE(calls, QList<bool>{true});
        }
    }

    // A toggle calls its action; a change that was not kept flips back and says so. Without a
    // tray the section says closing quits.
    void sectionTogglesCallTheirActions() {
        QList<bool> trayCalls, loginCalls;
        DesktopSettings settings;
        settings.trayAvailable = false;
        settings.setKeepInTray = [&trayCalls](bool keep) {
            trayCalls << keep;
            return true;
        };
        // Returning false reports that the change was not kept, which drives the flip back checked
        // below.
        settings.setOpenAtLogin = [&loginCalls](bool open) {
            loginCalls << open;
            return false;
        };
        DesktopSettingsSection section(settings);
        auto* keep = section.findChild<QCheckBox*>(QStringLiteral("keep_in_tray"));
        auto* login = section.findChild<QCheckBox*>(QStringLiteral("open_at_login"));
        auto* problem =
            section.findChild<QLabel*>(QStringLiteral("tarvo.settings.desktop.problem"));
        QVERIFY(keep && login && problem);
        QCOMPARE(keep->accessibleName(),
                 QStringLiteral("Keep TARVO running in the tray when the window is closed"));
        QVERIFY(keep->accessibleDescription().contains(QStringLiteral("closing the window quits")));
        keep->click();
        QCOMPARE(trayCalls, QList<bool>{true});
        QVERIFY(section.settings().keepInTray);
        // The section is never shown, so isVisible() would be false either way; isHidden() tells
        // whether the label itself was hidden.
        QVERIFY(problem->isHidden());
        login->click();
        // Exactly one call: flipping the box back must not run the action again with false.
        QCOMPARE(loginCalls, QList<bool>{true});
        QVERIFY(!login->isChecked());
        QVERIFY(!section.settings().openAtLogin);
        QVERIFY(!problem->isHidden());
    }
};

// Creates the application object that the widgets need before any slot runs.
QTEST_MAIN(DesktopTest)
#include "test_desktop.moc"
