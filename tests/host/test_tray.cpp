// The tray icon as a desktop's tray host sees it: a StatusNotifierItem on the session bus. The
// test runs itself again inside a session bus of its own (dbus-run-session) on a virtual X
// display (xvfb-run): Qt's D-Bus tray comes with the X11 platform's theme, never offscreen.

#include "base/clock.h"
#include "desktop/desktop_integration.h"
#include "engine/binary_messenger.h"
#include "main_window.h"
#include "native/notifications/do_not_disturb.h"
#include "platform/preferences/preference_store.h"
#include "support/session_reexec.h"
#include "tray/tray_channel.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QMenu>
#include <QMutex>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <unistd.h>
#include <vector>

using namespace tarvo;

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const char* const kSessionMark = "TARVO_TRAY_TEST_SESSION";

} // namespace

// What a dock hears: the launcher entry's Update signals, in order.
class LauncherEntryListener : public QObject {
    Q_OBJECT
public:
    QList<std::pair<QString, QVariantMap>> updates;

public Q_SLOTS:
    void update(const QString& app, const QVariantMap& properties) {
        updates.append({app, properties});
    }
};

// The tray host's side of the protocol: it takes the items' registrations and says a host is
// there. It lives on a thread of its own, so the item's blocking calls to it get answers.
class TestWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    QStringList registeredItems() const {
        const QMutexLocker lock(&mutex_);
        return items_;
    }
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
        // An item may give its object path only; its bus name is then the sender's.
        const QString item = service.startsWith(u'/') ? message.service() : service;
        {
            const QMutexLocker lock(&mutex_);
            items_ << item;
        }
        Q_EMIT StatusNotifierItemRegistered(item);
    }
    void RegisterStatusNotifierHost(const QString&) {}

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    mutable QMutex mutex_;
    QStringList items_;
};

namespace {

struct Pixmap {
    int width = 0;
    int height = 0;
    QByteArray argb; // network byte order
};

std::vector<Pixmap> readPixmaps(const QDBusArgument& argument) {
    std::vector<Pixmap> pixmaps;
    argument.beginArray();
    while (!argument.atEnd()) {
        Pixmap p;
        argument.beginStructure();
        argument >> p.width >> p.height >> p.argb;
        argument.endStructure();
        pixmaps.push_back(p);
    }
    argument.endArray();
    return pixmaps;
}

} // namespace

class TrayTest : public QObject {
    Q_OBJECT

    QTemporaryDir config_;
    QThread watcherThread_;
    TestWatcher* watcher_ = nullptr;
    QDBusConnection watcherBus_{QString()};
    QDBusConnection reader_{QString()};

    // A property of the item, read over the bus as a tray host would.
    QVariant itemProperty(const QString& service, const QString& name) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            service, QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << kItemInterface << name;
        QDBusPendingCall pending = reader_.asyncCall(get, 5000);
        (void)QTest::qWaitFor([&pending] { return pending.isFinished(); }, 6000);
        const QDBusMessage reply = pending.reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().first().value<QDBusVariant>().variant();
    }

    QString toolTipTitle(const QString& service) {
        const QVariant value = itemProperty(service, QStringLiteral("ToolTip"));
        if (!value.canConvert<QDBusArgument>())
            return QStringLiteral("<no tooltip>");
        const QDBusArgument argument = value.value<QDBusArgument>();
        QString iconName, title, text;
        argument.beginStructure();
        argument >> iconName;
        readPixmaps(argument);
        argument >> title >> text;
        argument.endStructure();
        return title;
    }

    // The colour of the largest icon at (x, y) given as fractions of its side.
    QColor iconPixel(const QString& service, double x, double y) {
        const QVariant value = itemProperty(service, QStringLiteral("IconPixmap"));
        if (!value.canConvert<QDBusArgument>())
            return {};
        const std::vector<Pixmap> pixmaps = readPixmaps(value.value<QDBusArgument>());
        const Pixmap* largest = nullptr;
        for (const Pixmap& p : pixmaps) {
            if (!largest || p.width > largest->width)
                largest = &p;
        }
        if (!largest || largest->argb.size() < qsizetype(largest->width) * largest->height * 4)
            return {};
        const int px = int(x * largest->width);
        const int py = int(y * largest->height);
        const auto* bytes = reinterpret_cast<const uchar*>(largest->argb.constData()) +
                            (py * largest->width + px) * 4;
        return QColor(bytes[1], bytes[2], bytes[3], bytes[0]);
    }

    bool startWatcher() {
        watcher_ = new TestWatcher;
        watcher_->moveToThread(&watcherThread_);
        watcherThread_.start();
        // Registered from its own thread: the bus adaptor becomes the watcher's child.
        bool registered = false;
        QMetaObject::invokeMethod(
            watcher_,
            [this, &registered] {
                watcherBus_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                            QStringLiteral("tarvo-test-watcher"));
                registered = watcherBus_.registerObject(kWatcherPath, watcher_,
                                                        QDBusConnection::ExportAllSlots |
                                                            QDBusConnection::ExportAllSignals |
                                                            QDBusConnection::ExportAllProperties) &&
                             watcherBus_.registerService(kWatcherService);
            },
            Qt::BlockingQueuedConnection);
        return registered;
    }

    // The bus name of the newest item registered with the watcher.
    QString newestItem(qsizetype countBefore) {
        QString item;
        (void)QTest::qWaitFor(
            [&] {
                const QStringList items = watcher_->registeredItems();
                if (items.size() > countBefore)
                    item = items.last();
                return !item.isEmpty();
            },
            10000);
        return item;
    }

private Q_SLOTS:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        reader_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                QStringLiteral("tarvo-test-reader"));
        QVERIFY(reader_.isConnected());
        // Before any tray icon exists: Qt decides once whether the tray goes over D-Bus.
        QVERIFY(startWatcher());
    }

    void cleanupTestCase() {
        QMetaObject::invokeMethod(
            watcher_,
            [this] {
                watcherBus_.unregisterService(kWatcherService);
                watcherBus_.unregisterObject(kWatcherPath);
            },
            Qt::BlockingQueuedConnection);
        QDBusConnection::disconnectFromBus(QStringLiteral("tarvo-test-watcher"));
        QDBusConnection::disconnectFromBus(QStringLiteral("tarvo-test-reader"));
        watcher_->deleteLater(); // in its own thread, as it finishes
        watcher_ = nullptr;
        watcherThread_.quit();
        watcherThread_.wait();
    }

    // App's count reaches the item's tooltip and icon; the menu's "Escalations" comes back.
    void itemRegistersAndFollowsTheCount() {
        engine::ChannelBus bus;
        int opened = 0;
        host::TrayChannel tray(bus.hostEnd(), [&opened] { ++opened; });
        platform::PreferenceStore prefs;
        DesktopIntegration desktop(bus.appEnd(), &prefs);
        int escalations = 0;
        desktop.onEscalations = [&escalations] { ++escalations; };
        LauncherEntryListener dock;
        QVERIFY(reader_.connect(QString(), QStringLiteral("/com/halvern/tarvo/LauncherEntry"),
                                QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                QStringLiteral("Update"), &dock,
                                SLOT(update(QString, QVariantMap))));
        const qsizetype before = watcher_->registeredItems().size();
        desktop.start();

        const QString item = newestItem(before);
        QVERIFY2(!item.isEmpty(), "the tray item never registered with the watcher");
        QVERIFY(reader_.interface()->isServiceRegistered(item));
        QTRY_COMPARE(desktop.trayAvailable(), std::optional<bool>(true));
        QCOMPARE(toolTipTitle(item), QStringLiteral("TARVO"));
        // The badge's place (the top right) shows the mark's dark background.
        QVERIFY(iconPixel(item, 0.72, 0.05).red() < 100);

        desktop.setEscalationCount(3);
        QTRY_COMPARE(toolTipTitle(item), QStringLiteral("TARVO — 3 escalations"));
        const QColor badge = iconPixel(item, 0.72, 0.05);
        QVERIFY2(badge.red() > 180 && badge.green() < 120, qPrintable(badge.name()));
        desktop.setEscalationCount(1);
        QTRY_COMPARE(toolTipTitle(item), QStringLiteral("TARVO — 1 escalation"));
        desktop.setEscalationCount(0);
        QTRY_COMPARE(toolTipTitle(item), QStringLiteral("TARVO"));
        QTRY_VERIFY(iconPixel(item, 0.72, 0.05).red() < 100);
        // The launcher icon follows the same count, urgent while escalations wait.
        const auto entry = [](qint64 count) {
            return std::pair<QString, QVariantMap>(QStringLiteral("application://tarvo.desktop"),
                                                   {{QStringLiteral("count"), count},
                                                    {QStringLiteral("count-visible"), count > 0},
                                                    {QStringLiteral("urgent"), count > 0}});
        };
        QTRY_COMPARE(dock.updates.size(), 4);
        QCOMPARE(dock.updates, (QList{entry(0), entry(3), entry(1), entry(0)}));
        QCOMPARE(itemProperty(item, QStringLiteral("Status")).toString(), QStringLiteral("Active"));

        QMenu* menu = tray.icon()->contextMenu();
        QVERIFY(menu);
        QStringList texts;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator())
                texts << action->text();
        }
        QCOMPARE(texts, (QStringList{QStringLiteral("Open TARVO"), QStringLiteral("Escalations"),
                                     QStringLiteral("Do not disturb"), QStringLiteral("Quit")}));
        menu->actions().at(1)->trigger();
        QTRY_COMPARE(escalations, 1);
        QCOMPARE(opened, 1);
        menu->actions().at(0)->trigger();
        QCOMPARE(opened, 2);
        QCOMPARE(escalations, 1);
    }

    // A choice in the menu's "Do not disturb" reaches App, which owns it; the check shows what
    // App says is in force, whoever changed it.
    void doNotDisturbChoiceComesBackChecked() {
        engine::ChannelBus bus;
        host::TrayChannel tray(bus.hostEnd(), {});
        QTemporaryDir dir;
        platform::PreferenceStore prefs(dir.filePath(QStringLiteral("tarvo.conf")));
        Clock clock;
        DoNotDisturb dnd(&prefs, clock);
        DesktopIntegration desktop(bus.appEnd(), &prefs);
        desktop.showDoNotDisturb(&dnd);
        desktop.start();
        QTRY_VERIFY(tray.menu());
        auto* menu = tray.menu()->findChild<QMenu*>(QStringLiteral("tarvo.tray.dnd"));
        QVERIFY(menu);
        const QList<QAction*> entries = menu->actions();
        QStringList texts;
        for (QAction* entry : entries)
            texts << entry->text();
        QCOMPARE(texts, (QStringList{QStringLiteral("For 1 hour"), QStringLiteral("Until tomorrow"),
                                     QStringLiteral("Off")}));
        const auto checked = [&entries] {
            QStringList names;
            for (QAction* entry : entries) {
                if (entry->isChecked())
                    names << entry->text();
            }
            return names;
        };
        QTRY_COMPARE(checked(), QStringList{QStringLiteral("Off")});
        // Shown as radio items: one group, one choice.
        QVERIFY(entries[0]->actionGroup() && entries[0]->actionGroup()->isExclusive());
        QCOMPARE(entries[2]->actionGroup(), entries[0]->actionGroup());

        entries[1]->trigger();
        QTRY_COMPARE(dnd.choice(), DoNotDisturbChoice::Tomorrow);
        QTRY_COMPARE(checked(), QStringList{QStringLiteral("Until tomorrow")});
        entries[0]->trigger();
        QTRY_COMPARE(dnd.choice(), DoNotDisturbChoice::Hour);
        QTRY_COMPARE(checked(), QStringList{QStringLiteral("For 1 hour")});
        // Turned off in the settings: the menu follows.
        QVERIFY(dnd.set(DoNotDisturbChoice::Off));
        QTRY_COMPARE(checked(), QStringList{QStringLiteral("Off")});

        // A choice App could not keep leaves the check where it was.
        DoNotDisturb unsaved(nullptr, clock);
        desktop.showDoNotDisturb(&unsaved);
        entries[0]->trigger();
        QTRY_COMPARE(checked(), QStringList{QStringLiteral("Off")});
    }

    // Closing hides the window only when the user chose the tray and a tray host is there.
    void closingKeepsRunningOnlyWithATrayAndTheChoice() {
        platform::PreferenceStore prefs;
        QVERIFY(prefs.setBool(DesktopIntegration::keepInTrayKey, false));
        {
            host::MainWindow window;
            QVERIFY2(window.startApp({}), qPrintable(window.errorString()));
            QTRY_VERIFY(window.tray()->icon());
            QTRY_VERIFY(window.tray()->trayAvailable());
            QVERIFY(!window.tray()->keepsRunning());
            QVERIFY(window.close()); // not chosen: closes as before
        }
        QVERIFY(prefs.setBool(DesktopIntegration::keepInTrayKey, true));
        host::MainWindow window;
        QVERIFY(window.startApp({}));
        QTRY_VERIFY(window.tray()->keepsRunning());
        QVERIFY(!window.close());
        QVERIFY(window.isHidden());
        window.bringToFront();
        QVERIFY(window.isVisible());
        QVERIFY(!window.close());
        QVERIFY(window.isHidden());

        // The tray host goes away: the hidden window comes back, and closing quits again.
        watcherBus_.unregisterService(kWatcherService);
        QTRY_VERIFY(window.isVisible());
        QTRY_VERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        QVERIFY(!window.tray()->keepsRunning());
        QVERIFY(window.close());
        QVERIFY(watcherBus_.registerService(kWatcherService));
    }
};

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet(kSessionMark)) {
        const QString session = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (session.isEmpty() || xvfb.isEmpty()) {
            std::printf("SKIP: dbus-run-session or xvfb-run is not installed\n");
            return 0;
        }
        qputenv(kSessionMark, "1");
        qputenv("QT_QPA_PLATFORM", "xcb");
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("QT_QPA_PLATFORMTHEME");
        return test::runAgainInSession(session, xvfb, {}, "1280x800x24", argc, argv);
    }
    QApplication app(argc, argv);
    TrayTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_tray.moc"
