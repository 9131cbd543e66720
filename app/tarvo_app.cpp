#include "tarvo_app.h"

#include "analytics_setup.h"
#include "config/tarvo_config.h"
#include "engine/plugin_registry.h"
#include "home/home_page.h"
#include "native/hermes/hermes_bridge.h"
#include "native/native_menu_bridge.h"
#include "native/notifications/null_notification_service.h"
#include "native/signin/native_login_gate.h"
#include "platform/device/device_info.h"
#include "platform/launcher/url_launcher.h"
#include "platform/links/link_listener.h"
#include "platform/plugin_names.h"
#include "platform/preferences/preference_store.h"
#include "platform/share/share_sheet.h"
#include "theme/daypart_controller.h"
#include "theme/tarvo_theme.h"
#include "ui/layout/haptics.h"
#include "ui/navigator.h"
#include "ui/update_banner.h"
#include "ui/workspace/web_view_factory.h"
#include "updates/app_update_monitor.h"
#include "updates/update_banner_binding.h"

#include <QVBoxLayout>

namespace tarvo {

template <typename T> T* TarvoApp::plugin(const char* name, std::unique_ptr<T>& fallback) {
    if (context_.registry) {
        if (T* found = context_.registry->get<T>(QLatin1String(name)))
            return found;
    }
    fallback = std::make_unique<T>();
    return fallback.get();
}

TarvoApp::TarvoApp(const engine::EngineContext& context,
                   std::unique_ptr<DeveloperModeValue> developerMode, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , developerMode_(std::move(developerMode))
    , nativeMenu_(std::make_unique<NativeMenuBridge>(context.messenger)) {
    setObjectName(QStringLiteral("tarvo.app"));
    // Answer the native menu from the start; the workspace shell installs its actions when it
    // opens.
    nativeMenu_->listen({}, {}, {}, {});

    auto* preferences = plugin(platform::plugins::preferences, ownPreferences_);
    gate_ = std::make_unique<NativeLoginGate>(clock_, preferences);

    daypart_ = std::make_unique<DaypartController>(preferences, clock_);
    daypart_->start();
    auto* launcher = plugin(platform::plugins::urlLauncher, ownLauncher_);
    // The desktop's notification service is not wired yet.
    updates_ = std::make_unique<AppUpdateMonitor>(
        preferences, launcher, std::make_unique<NullNotificationService>(), clock_);
    updates_->start();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    navigator_ = new Navigator(this);
    layout->addWidget(navigator_);
    observeScreens(*navigator_);

    HomeServices services;
    services.preferences = preferences;
    services.launcher = launcher;
    services.links = plugin(platform::plugins::linkListener, ownLinks_);
    services.device = plugin(platform::plugins::deviceInfo, ownDevice_);
    services.updates = updates_.get();
    services.gate = gate_.get();
    services.clock = &clock_;
    // The desktop's notification service and the platform's escalations are not wired yet.
    services.notifications = std::make_unique<NullNotificationService>();
    services.escalations = std::make_unique<NullEscalationRepository>();
    services.hermes = std::make_unique<HermesBridge>();
    WorkspaceShellServices shell;
    shell.launcher = services.launcher;
    shell.shareSheet = plugin(platform::plugins::shareSheet, ownShareSheet_);
    haptics_ = std::make_unique<HapticFeedback>();
    shell.haptics = haptics_.get();
    shell.nativeMenu = nativeMenu_.get();
    shell.messenger = context.messenger;
    shell.daypart = daypart_.get();
    shell.gate = gate_.get();
    shell.webViewFactory = [](QWidget* shellPage) { return createWebView(shellPage); };
    shell.updateBanner = [monitor = updates_.get(), daypart = daypart_.get()](QWidget* slot) {
        return createUpdateBanner(monitor, daypart, slot);
    };
    home_ = new HomePage(std::move(services), navigator_, daypart_.get(),
                         createUpdateBanner(updates_.get(), daypart_.get()));
    home_->setWorkspaceShellServices(std::move(shell));
    navigator_->push(home_, QStringLiteral("home"));

    connect(daypart_.get(), &DaypartController::changed, this, &TarvoApp::applyTheme);
    applyTheme();
    home_->start();
}

TarvoApp::~TarvoApp() {
    updates_->dispose();
    daypart_->dispose();
    if (&TarvoConfig::developerMode() == developerMode_.get())
        TarvoConfig::install(nullptr);
}

void TarvoApp::applyTheme() {
    // Re-styling the whole window is costly; the minute ticks mostly keep the same palette.
    if (&daypart_->palette() == appliedPalette_)
        return;
    appliedPalette_ = &daypart_->palette();
    applyTarvoTheme(window() ? window() : this, buildTarvoTheme(*appliedPalette_));
}

} // namespace tarvo
