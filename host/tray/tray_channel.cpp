/*
 * Turns calls from App into the state of a tray icon, its menu and a launcher badge, and turns
 * menu clicks into events or window actions. Each accepted call stores its value in a member
 * first; refresh() then repaints icon, tooltip and check marks from those members, so it can run
 * at any time and in any order. ensureIcon() builds menu, icon and host watcher together, once,
 * and later calls pass straight through it.
 */
#include "tray_channel.h"

#include "base/channel_names.h"
#include "platform/launcher/launcher_badge.h"
#include "tray_icon_art.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QMenu>
#include <QSystemTrayIcon>

namespace tarvo::host {

using engine::Value;

TrayChannel::TrayChannel(engine::BinaryMessenger* messenger, std::function<void()> openWindow,
                         QObject* parent)
    : QObject(parent)
    , openWindow_(std::move(openWindow))
    , channel_(messenger, channels::tray)
    , actions_(messenger, channels::trayActions) {
    channel_.setMethodCallHandler([this](const engine::MethodCall& call,
                                         engine::MethodResult result) { handle(call, result); });
    actions_.setStreamHandler(engine::EventChannel::keepingSink(&sink_));
}

// Defined here because the header only forward-declares the types its unique_ptr members delete.
TrayChannel::~TrayChannel() = default;

bool TrayChannel::trayAvailable() const {
    return icon_ && QSystemTrayIcon::isSystemTrayAvailable();
}

// False until the first setState or setKeepInTray has made the icon; trayAvailable() tests icon_
// before it is dereferenced here.
bool TrayChannel::keepsRunning() const {
    return keepInTray_ && trayAvailable() && icon_->isVisible();
}

void TrayChannel::handle(const engine::MethodCall& call, const engine::MethodResult& result) {
    if (call.method == QLatin1String("setState")) {
        const Value count = call.arguments[QStringLiteral("count")];
        const Value tooltip = call.arguments[QStringLiteral("tooltip")];
        // Checked before anything is stored, so a refused call leaves count, tooltip and icon as
        // they were.
        if (!count.isInt() || count.toInt() < 0) {
            result.error(QStringLiteral("bad_arguments"), QStringLiteral("count must be >= 0"));
            return;
        }
        // Capped in 64 bits before narrowing to int: 5000000000 becomes 1000000 rather than a
        // wrapped number.
        count_ = int(qMin<qint64>(count.toInt(), 1000000));
        tooltip_ = tooltip.isString() ? tooltip.toString() : QString();
        ensureIcon();
        // Needed on later calls, when ensureIcon() returns early and would leave the old count
        // showing.
        refresh();
        // Made at the first count, like the icon: the session bus is asked for nothing sooner.
        if (!badge_)
            badge_ = std::make_unique<platform::LauncherBadge>(QDBusConnection::sessionBus());
        badge_->setCount(count_);
        result.success(trayAvailable());
    } else if (call.method == QLatin1String("setKeepInTray")) {
        if (!call.arguments.isBool()) {
            result.error(QStringLiteral("bad_arguments"), QStringLiteral("expected a bool"));
            return;
        }
        // The choice is kept even when the answer is false, so it counts as soon as a tray host
        // appears.
        keepInTray_ = call.arguments.isTrue();
        ensureIcon();
        result.success(trayAvailable());
    } else if (call.method == QLatin1String("setDoNotDisturb")) {
        const Value choice = call.arguments[QStringLiteral("choice")];
        // Makes no icon: a choice that arrives first waits in the member until ensureIcon() builds
        // the menu and refreshes it. A missing or non-text choice counts as "off".
        doNotDisturb_ = choice.isString() ? choice.toString() : QStringLiteral("off");
        refresh();
        result.success(trayAvailable());
    } else {
        result.notImplemented();
    }
}

void TrayChannel::ensureIcon() {
    if (icon_)
        return;
    menu_ = std::make_unique<QMenu>();
    menu_->setObjectName(QStringLiteral("tarvo.tray.menu"));
    QAction* open = menu_->addAction(tr("Open TARVO"));
    connect(open, &QAction::triggered, this, [this] {
        if (openWindow_)
            openWindow_();
    });
    QAction* escalations = menu_->addAction(tr("Escalations"));
    connect(escalations, &QAction::triggered, this, [this] {
        // The window opens even when nobody listens on the actions channel; only the event is then
        // dropped.
        if (openWindow_)
            openWindow_();
        if (sink_)
            sink_->success(QStringLiteral("escalations"));
    });
    addDoNotDisturbMenu();
    menu_->addSeparator();
    QAction* quit = menu_->addAction(tr("Quit"));
    connect(quit, &QAction::triggered, this, [] { QCoreApplication::quit(); });

    icon_ = std::make_unique<QSystemTrayIcon>();
    // The icon does not take ownership of the menu. menu_ is declared before icon_, so the icon is
    // destroyed first and never holds a dangling menu.
    icon_->setContextMenu(menu_.get());
    connect(icon_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Only a plain click opens the window; other reasons, such as the request for the
                // context menu, are ignored.
                if (reason == QSystemTrayIcon::Trigger && openWindow_)
                    openWindow_();
            });
    // Gives the icon its picture and tooltip before it is shown, and checks the entry for the
    // stored choice.
    refresh();
    icon_->show();

    // Qt's tray icon says nothing when the tray host leaves; the session bus does.
    hostWatcher_ = std::make_unique<QDBusServiceWatcher>(
        QStringLiteral("org.kde.StatusNotifierWatcher"), QDBusConnection::sessionBus(),
        QDBusServiceWatcher::WatchForUnregistration);
    connect(hostWatcher_.get(), &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        // Looked up when the signal arrives, so the callback may be set after the icon is made.
        if (onTrayLost)
            onTrayLost();
    });
}

void TrayChannel::addDoNotDisturbMenu() {
    QMenu* dnd = menu_->addMenu(tr("Do not disturb"));
    dnd->setObjectName(QStringLiteral("tarvo.tray.dnd"));
    const std::pair<QString, QString> entries[] = {
        {QStringLiteral("hour"), tr("For 1 hour")},
        {QStringLiteral("tomorrow"), tr("Until tomorrow")},
        {QStringLiteral("off"), tr("Off")},
    };
    // One choice holds at a time: radio items, not check boxes.
    auto* choices = new QActionGroup(dnd);
    choices->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (const auto& [name, text] : entries) {
        QAction* entry = dnd->addAction(text);
        entry->setCheckable(true);
        entry->setActionGroup(choices);
        entry->setData(name);
        doNotDisturbEntries_ << entry;
        // Captures a copy of the name, since the entries array is gone once this method returns.
        // Qt has already checked the clicked entry by now: with "off" in force, a click on "hour"
        // is turned back to "off" by refresh(), and "hour" is sent.
        connect(entry, &QAction::triggered, this, [this, choice = name] {
            // The check moves when App answers with the choice in force.
            refresh();
            if (sink_)
                sink_->success(Value(Value::Map{{QStringLiteral("doNotDisturb"), choice}}));
        });
    }
}

void TrayChannel::refresh() {
    // setChecked() does not emit triggered, so this sends nothing back to App. A choice that
    // matches no entry leaves them all unchecked.
    for (QAction* entry : std::as_const(doNotDisturbEntries_))
        entry->setChecked(entry->data().toString() == doNotDisturb_);
    if (!icon_)
        return;
    icon_->setIcon(trayIcon(count_));
    icon_->setToolTip(tooltip_.isEmpty() ? QStringLiteral("TARVO") : tooltip_);
}

} // namespace tarvo::host
