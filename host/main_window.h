#pragma once

#include "engine/app_loader.h"
#include "engine/binary_messenger.h"
#include "engine/plugin_registry.h"

#include <QMainWindow>
#include <memory>

namespace tarvo::platform {
class DeviceInfo;
class LinkListener;
class LocalNotifications;
class PreferenceStore;
class ShareSheet;
class UnifiedPushClient;
class UrlLauncher;
} // namespace tarvo::platform

namespace tarvo::host {

class ChannelModule;
class TrayChannel;

// The single main window: the engine's view, the platform plug-ins and the host's channels.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Loads App and runs its entry with `arguments`. False (with errorString) when App is missing.
    bool startApp(const QStringList& arguments);
    QString errorString() const { return error_; }

    engine::BinaryMessenger* hostMessenger() { return bus_.hostEnd(); }
    engine::PluginRegistry* registry() { return &registry_; }
    QWidget* engineView() const { return view_; }
    // Links the system hands the program reach App through this plug-in.
    platform::LinkListener* linkListener() const { return linkListener_.get(); }

    // Make the window key, bring it to the front and activate the program.
    void bringToFront();

    // The geometry, maximised state and screen of the last run, clamped to the screens present.
    void restorePlacement();
    // Kept for the next run while the window is shown; false when it was not saved.
    bool savePlacement();
    // Off: the window neither restores nor saves its place (a one-off capture).
    void setRemembersPlacement(bool remembers) { remembersPlacement_ = remembers; }
    TrayChannel* tray() const { return trayChannel_.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void applyWindowSettings();
    void registerPlugins();
    void createChannels();

    engine::ChannelBus bus_;
    engine::PluginRegistry registry_;
    engine::AppLoader loader_;
    QWidget* view_ = nullptr;
    std::unique_ptr<platform::LinkListener> linkListener_;
    std::unique_ptr<platform::DeviceInfo> deviceInfo_;
    std::unique_ptr<platform::ShareSheet> shareSheet_;
    std::unique_ptr<platform::PreferenceStore> preferences_;
    std::unique_ptr<platform::UrlLauncher> urlLauncher_;
    std::unique_ptr<platform::UnifiedPushClient> pushMessaging_;
    std::unique_ptr<platform::LocalNotifications> localNotifications_;
    std::unique_ptr<ChannelModule> iMessageModule_;
    std::unique_ptr<ChannelModule> intelligenceModule_;
    std::unique_ptr<ChannelModule> mediaModule_;
    std::unique_ptr<TrayChannel> trayChannel_;
    QString error_;
    bool remembersPlacement_ = true;
};

} // namespace tarvo::host
