#pragma once

#include "desktop/autostart_entry.h"
#include "ui/settings/desktop_settings.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class DoNotDisturb;
class TrayBridge;
namespace engine {
class BinaryMessenger;
}
namespace platform {
class PreferenceStore;
}

// What TARVO does on the desktop beyond its window: the tray icon with the escalations waiting,
// the choice to keep running there when the window is closed, and opening at login.
class DesktopIntegration : public QObject {
    Q_OBJECT
public:
    static const QString keepInTrayKey;
    static const QString startHiddenKey;

    // `program`: what the login entry starts (the running program by default).
    DesktopIntegration(engine::BinaryMessenger* messenger, platform::PreferenceStore* store,
                       AutostartEntry autostart = AutostartEntry(), QString program = QString(),
                       QObject* parent = nullptr);
    ~DesktopIntegration() override;

    // Tells the host the stored choice and an empty count.
    void start();
    void setEscalationCount(int count);
    int escalationCount() const { return count_; }

    bool keepInTray() const;
    // Stored first; false (nothing changed) when it could not be.
    bool setKeepInTray(bool keep);
    bool openAtLogin() const { return autostart_.isEnabled(); }
    bool setOpenAtLogin(bool open);
    // At login, start in the tray without the window (the login entry passes --background).
    bool startHidden() const;
    // Stored, and the login entry rewritten when there is one; false when either failed.
    bool setStartHidden(bool hidden);
    // Whether the host has a tray; none until it answered.
    std::optional<bool> trayAvailable() const;

    // The settings section's values and actions.
    DesktopSettings settings();
    // The tray menu's "Do not disturb" sets `doNotDisturb` and shows the choice in force.
    void showDoNotDisturb(DoNotDisturb* doNotDisturb);

    // The tray menu's "Escalations".
    std::function<void()> onEscalations;

private:
    QStringList loginArguments(bool hidden) const;
    void sendDoNotDisturb();

    std::unique_ptr<TrayBridge> tray_;
    QPointer<DoNotDisturb> doNotDisturb_;
    platform::PreferenceStore* store_;
    AutostartEntry autostart_;
    QString program_;
    int count_ = 0;
};

} // namespace tarvo
