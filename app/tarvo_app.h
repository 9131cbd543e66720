#pragma once

#include "base/clock.h"
#include "engine/engine_context.h"
#include "ui/workspace/web_runtime_loader.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace tarvo {

class AppUpdateMonitor;
class DaypartController;
class DesktopIntegration;
class DesktopNotificationService;
class DeveloperModeValue;
class DoNotDisturb;
class HapticFeedback;
class HomePage;
class NativeLoginGate;
class Navigator;
class PushBootstrap;
class PushHandlers;
class SettingsFileNotice;
struct TarvoPalette;
namespace platform {
class DeviceInfo;
class LinkListener;
class LocalNotifications;
class ColorSchemeWatcher;
class HeapTrim;
class NetworkReachability;
class UnifiedPushClient;
class PreferenceStore;
class ShareSheet;
class UrlLauncher;
} // namespace platform

// The application object: owns the day-part controller and the update monitor, themes the
// window by the day part, and shows the home screen on its navigator.
class TarvoApp : public QWidget {
    Q_OBJECT
public:
    // `developerMode`: the run's developer mode, installed in TarvoConfig; the app keeps it and
    // uninstalls it when it goes.
    TarvoApp(const engine::EngineContext& context,
             std::unique_ptr<DeveloperModeValue> developerMode, QWidget* parent = nullptr);
    ~TarvoApp() override;

    Navigator* navigator() const { return navigator_; }
    HomePage* home() const { return home_; }
    DaypartController* daypart() const { return daypart_.get(); }

private:
    void applyTheme();
    void warmUpWebEngine();
    // Tells the loaded web engine the spell check languages the user chose.
    void applySpelling();
    template <typename T> T* plugin(const char* name, std::unique_ptr<T>& fallback);

    engine::EngineContext context_;
    Clock clock_;
    std::unique_ptr<DeveloperModeValue> developerMode_;
    std::unique_ptr<platform::PreferenceStore> ownPreferences_;
    platform::PreferenceStore* preferences_ = nullptr;
    std::unique_ptr<platform::UrlLauncher> ownLauncher_;
    std::unique_ptr<platform::LinkListener> ownLinks_;
    std::unique_ptr<platform::DeviceInfo> ownDevice_;
    std::unique_ptr<platform::ShareSheet> ownShareSheet_;
    std::unique_ptr<platform::LocalNotifications> ownLocalNotifications_;
    std::unique_ptr<platform::UnifiedPushClient> ownPushClient_;
    std::unique_ptr<platform::NetworkReachability> reachability_;
    std::unique_ptr<platform::HeapTrim> heapTrim_;
    std::unique_ptr<platform::ColorSchemeWatcher> colorScheme_;
    std::unique_ptr<PushBootstrap> pushBootstrap_;
    std::unique_ptr<PushHandlers> pushHandlers_;
    std::unique_ptr<HapticFeedback> haptics_;
    std::unique_ptr<NativeLoginGate> gate_;
    // Before the services that read it, so it goes after them.
    std::unique_ptr<DoNotDisturb> doNotDisturb_;
    std::unique_ptr<DaypartController> daypart_;
    std::unique_ptr<SettingsFileNotice> settingsNotice_;
    std::unique_ptr<DesktopIntegration> desktop_;
    std::unique_ptr<AppUpdateMonitor> updates_;
    WebRuntimeLoader webRuntime_;
    // The alerts of the workspace pages' own notifications.
    std::unique_ptr<DesktopNotificationService> webAlerts_;
    Navigator* navigator_ = nullptr;
    HomePage* home_ = nullptr;
    const TarvoPalette* appliedPalette_ = nullptr;
};

} // namespace tarvo
