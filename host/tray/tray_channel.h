#pragma once

#include "engine/event_channel.h"
#include "engine/method_channel.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QDBusServiceWatcher;
class QMenu;
class QSystemTrayIcon;

namespace tarvo::platform {
class LauncherBadge;
}

namespace tarvo::host {

// The tray icon on "com.halvern.tarvo/tray", and the count on the launcher icon (docks paint it
// from the launcher-entry signal). App tells it what to show and whether the user wants TARVO
// kept running there; the menu's "Escalations" and "Do not disturb" choices go back to App on
// ".../actions". "Open TARVO" and "Quit" are the window's own and never leave the host.
//
//   setState {"count": int, "tooltip": text} -> bool   the escalations waiting and the tooltip
//   setKeepInTray bool -> bool                          the user's choice
//   setDoNotDisturb {"choice": "off"|"hour"|"tomorrow"} -> bool   the choice in force
//   actions: "escalations", {"doNotDisturb": "off"|"hour"|"tomorrow"}
//
// Do not disturb is App's: a choice in the menu is only sent, and the checked entry is always
// the one App last said is in force.
//
// Both calls answer whether a tray host is present, so the settings can say when the choice
// has no effect. The icon is made at the first call, not at launch: asking the session bus for
// a tray host takes round trips the first paint need not wait for.
class TrayChannel : public QObject {
    Q_OBJECT
public:
    TrayChannel(engine::BinaryMessenger* messenger, std::function<void()> openWindow,
                QObject* parent = nullptr);
    ~TrayChannel() override;

    // Closing the window hides it: the user chose it and a tray shows the icon.
    bool keepsRunning() const;
    bool trayAvailable() const;
    // Null until App's first call.
    QSystemTrayIcon* icon() const { return icon_.get(); }
    int count() const { return count_; }
    // Null until App's first call.
    QMenu* menu() const { return menu_.get(); }
    // The desktop's tray host went away (a window hidden in it would be out of reach).
    std::function<void()> onTrayLost;

private:
    void handle(const engine::MethodCall& call, const engine::MethodResult& result);
    void ensureIcon();
    void addDoNotDisturbMenu();
    void refresh();

    std::function<void()> openWindow_;
    engine::MethodChannel channel_;
    engine::EventChannel actions_;
    std::optional<engine::EventSink> sink_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::unique_ptr<QDBusServiceWatcher> hostWatcher_;
    std::unique_ptr<platform::LauncherBadge> badge_;
    int count_ = 0;
    QString tooltip_;
    bool keepInTray_ = false;
    QString doNotDisturb_ = QStringLiteral("off"); // as App last said, for the menu
    QList<QAction*> doNotDisturbEntries_;
};

} // namespace tarvo::host
