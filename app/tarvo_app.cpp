#include "tarvo_app.h"

#include "analytics_setup.h"
#include "config/tarvo_config.h"
#include "desktop/desktop_integration.h"
#include "desktop/settings_file_notice.h"
#include "desktop/window_activation.h"
#include "desktop/window_title.h"
#include "engine/plugin_registry.h"
#include "home/home_page.h"
#include "native/escalations/escalation_repository.h"
#include "native/hermes/hermes_bridge.h"
#include "native/notifications/desktop_notification_service.h"
#include "native/notifications/do_not_disturb.h"
#include "native/push/push_bootstrap.h"
#include "native/push/push_handlers.h"
#include "native/signin/native_login_gate.h"
#include "platform/appearance/color_scheme_watcher.h"
#include "platform/device/device_info.h"
#include "platform/launcher/url_launcher.h"
#include "platform/links/link_listener.h"
#include "platform/memory/heap_trim.h"
#include "platform/network/network_reachability.h"
#include "platform/notifications/local_notifications.h"
#include "platform/plugin_names.h"
#include "platform/preferences/preference_store.h"
#include "platform/push/unified_push_client.h"
#include "platform/share/share_sheet.h"
#include "platform/spelling/spelling_dictionaries.h"
#include "theme/daypart_controller.h"
#include "theme/desktop_scheme.h"
#include "theme/tarvo_theme.h"
#include "ui/downloads/download_place.h"
#include "ui/first_paint.h"
#include "ui/layout/haptics.h"
#include "ui/navigator.h"
#include "ui/update_banner.h"
#include "ui/workspace/web_runtime.h"
#include "updates/app_update_monitor.h"
#include "updates/update_banner_binding.h"
#include "workspace/workspace_catalog.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QTimer>
#include <QVBoxLayout>
#include <deque>
#include <functional>

namespace tarvo {

namespace {

// After the home's first paint: long enough for the paint to reach the screen, shorter than
// anyone takes to pick a workspace.
constexpr int webPreloadDelayMs = 250;
// Work held for the first paint goes ahead anyway after this long.
constexpr int firstPaintWaitMs = 3000;

// One after another, each in an event-loop turn of its own, so what the frame itself queued and
// the user's input come between them.
void inTurns(QObject* context, std::deque<std::function<void()>> steps) {
    if (steps.empty())
        return;
    QTimer::singleShot(0, context, [context, steps = std::move(steps)]() mutable {
        const std::function<void()> step = std::move(steps.front());
        steps.pop_front();
        step();
        inTurns(context, std::move(steps));
    });
}

} // namespace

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
    , developerMode_(std::move(developerMode)) {
    setObjectName(QStringLiteral("tarvo.app"));

    auto* preferences = plugin(platform::plugins::preferences, ownPreferences_);
    preferences_ = preferences;
    connect(preferences, &platform::PreferenceStore::changed, this, [this](const QString& key) {
        if (key == QLatin1String(platform::spelling::languagesKey))
            applySpelling();
    });
    gate_ = std::make_unique<NativeLoginGate>(clock_, preferences);

    daypart_ = std::make_unique<DaypartController>(preferences, clock_);
    daypart_->start();
    // The desktop's light or dark preference, followed while TARVO runs.
    colorScheme_ = followDesktopScheme(QDBusConnection::sessionBus(), daypart_.get());
    // From here on a file that cannot be written is told, not silent.
    settingsNotice_ = std::make_unique<SettingsFileNotice>(preferences, this, daypart_.get());
    auto* launcher = plugin(platform::plugins::urlLauncher, ownLauncher_);
    auto* localNotifications =
        plugin(platform::plugins::localNotifications, ownLocalNotifications_);
    // One Do not disturb for every alert this app raises.
    doNotDisturb_ = std::make_unique<DoNotDisturb>(preferences, clock_);
    // The update monitor raises its alert through a service of its own; a click on it opens the
    // installer.
    auto updateAlerts = std::make_unique<DesktopNotificationService>(localNotifications, nullptr,
                                                                     nullptr, QString());
    DesktopNotificationService* updateAlertsPtr = updateAlerts.get();
    updateAlerts->useAlertSettings(doNotDisturb_.get(), preferences);
    updates_ =
        std::make_unique<AppUpdateMonitor>(preferences, launcher, std::move(updateAlerts), clock_);
    updateAlertsPtr->onActivate = [this](const QString& token) { bringToFront(window(), token); };
    updateAlertsPtr->onPayload = [monitor = updates_.get()](const QString& payload) {
        if (payload == QLatin1String("tarvo://update"))
            monitor->openInstaller();
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    navigator_ = new Navigator(this);
    layout->addWidget(navigator_);
    observeScreens(*navigator_);
    new WindowTitle(navigator_, window());

    HomeServices services;
    services.preferences = preferences;
    services.launcher = launcher;
    services.links = plugin(platform::plugins::linkListener, ownLinks_);
    services.device = plugin(platform::plugins::deviceInfo, ownDevice_);
    services.updates = updates_.get();
    services.gate = gate_.get();
    services.clock = &clock_;
    desktop_ = std::make_unique<DesktopIntegration>(context.messenger, preferences);
    services.desktop = desktop_.get();
    desktop_->showDoNotDisturb(doNotDisturb_.get());
    services.doNotDisturb = doNotDisturb_.get();
    const QString deviceModel = services.device->model().value_or(QString());
    pushBootstrap_ = std::make_unique<PushBootstrap>(
        plugin(platform::plugins::pushMessaging, ownPushClient_), preferences);
    pushHandlers_ = std::make_unique<PushHandlers>(pushBootstrap_.get(), &clock_, deviceModel);
    auto notifications = std::make_unique<DesktopNotificationService>(
        localNotifications, pushBootstrap_.get(), pushHandlers_.get(), deviceModel);
    notifications->onActivate = [this](const QString& token) { bringToFront(window(), token); };
    notifications->rememberAlertsIn(preferences);
    notifications->useAlertSettings(doNotDisturb_.get(), preferences);
    services.notifications = std::move(notifications);
    services.escalations = std::make_unique<EscalationRepository>();
    services.catalog = std::make_unique<WorkspaceCatalog>();
    HermesBridge::Options hermes;
    hermes.docsUrl = QUrl(TarvoConfig::hermesDocsUrl());
    hermes.setClipboard = [](const QString& text) {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
    };
    hermes.openUrl = [launcher](const QUrl& url) { return launcher && launcher->launch(url); };
    hermes.clock = &clock_;
    services.hermes = std::make_unique<HermesBridge>(std::move(hermes));
    WorkspaceShellServices shell;
    shell.launcher = services.launcher;
    shell.shareSheet = plugin(platform::plugins::shareSheet, ownShareSheet_);
    haptics_ = std::make_unique<HapticFeedback>();
    shell.haptics = haptics_.get();
    shell.messenger = context.messenger;
    shell.daypart = daypart_.get();
    shell.gate = gate_.get();
    shell.clock = &clock_;
    reachability_ = std::make_unique<platform::NetworkReachability>();
    shell.reachability = reachability_.get();
    webAlerts_ = std::make_unique<DesktopNotificationService>(localNotifications, nullptr, nullptr,
                                                              QString());
    webAlerts_->onActivate = [this](const QString& token) { bringToFront(window(), token); };
    webAlerts_->useAlertSettings(doNotDisturb_.get(), preferences);
    webAlerts_->onPayload = [this](const QString& payload) {
        // No page raised an alert before the engine was loaded.
        if (WebRuntime* runtime = webRuntime_.loaded())
            runtime->clickAlert(payload);
    };
    shell.webViewFactory = [this](QWidget* shellPage) -> std::unique_ptr<WebView> {
        WebRuntime* runtime = webRuntime_.runtime();
        if (!runtime) {
            qWarning("tarvo: the web engine could not be loaded: %s",
                     qPrintable(webRuntime_.errorString()));
            return nullptr;
        }
        applySpelling();
        std::unique_ptr<WebView> view = runtime->createView(shellPage);
        // The profile outlives this app object; its presenter must not outlive the alerts.
        runtime->setAlertPresenter(
            [alerts = QPointer<DesktopNotificationService>(webAlerts_.get())](
                const QString& title, const QString& body, int id, const QString& payload) {
                if (alerts)
                    alerts->showWorkspaceAlert(title, body, id, payload);
            });
        return view;
    };
    shell.prepareWebView = [this] { webRuntime_.prepare(); };
    // A page load, or a page taken down, leaves megabytes freed in the heap's middle.
    heapTrim_ = std::make_unique<platform::HeapTrim>();
    shell.pageLoaded = [trim = heapTrim_.get()] { trim->requestSoon(); };
    connect(navigator_, &Navigator::popped, heapTrim_.get(), &platform::HeapTrim::requestSoon);
    shell.downloadPlace = downloads::askingPlaceChooser(
        [preferences] {
            return preferences->getBool(QLatin1String(downloads::askWhereToSaveKey))
                .value_or(false);
        },
        [self = QPointer<TarvoApp>(this)] { return self ? self->window() : nullptr; });
    shell.updateBanner = [monitor = updates_.get(), daypart = daypart_.get()](QWidget* slot) {
        return createUpdateBanner(monitor, daypart, slot);
    };
    home_ = new HomePage(std::move(services), navigator_, daypart_.get(),
                         createUpdateBanner(updates_.get(), daypart_.get()));
    home_->setWorkspaceShellServices(std::move(shell));
    navigator_->push(home_, QStringLiteral("home"));

    connect(daypart_.get(), &DaypartController::lookChanged, this, &TarvoApp::applyTheme);
    applyTheme();
    // The tray counts what the home controller knows; its "Escalations" opens the sheet.
    connect(&home_->controller(), &HomeController::escalationCountChanged, desktop_.get(),
            &DesktopIntegration::setEscalationCount);
    desktop_->onEscalations = [home = QPointer<HomePage>(home_)] {
        if (home)
            home->controller().openEscalations();
    };
    desktop_->start();
    // Back at the front: what waits is asked for again.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [home = QPointer<HomePage>(home_)](Qt::ApplicationState state) {
                if (home && state == Qt::ApplicationActive)
                    home->controller().resume();
            });
    home_->start();
    // The release check (the launch's first TLS set-up), the network backend and the web
    // engine wait until the home screen is shown; the engine loads while the user reads it, so
    // the first workspace opens without that wait.
    afterFirstPaint(
        navigator_,
        [this] {
            inTurns(this, {[this] { settingsNotice_->start(); }, [this] { reachability_->start(); },
                           [this] { updates_->start(); }});
            QTimer::singleShot(webPreloadDelayMs, this,
                               [this] { webRuntime_.prepare([this] { warmUpWebEngine(); }); });
        },
        firstPaintWaitMs, &clock_);
}

TarvoApp::~TarvoApp() {
    // The screens and their controller go before the services they borrow.
    delete navigator_;
    navigator_ = nullptr;
    home_ = nullptr;
    desktop_.reset();
    updates_->dispose();
    daypart_->dispose();
    if (&TarvoConfig::developerMode() == developerMode_.get())
        TarvoConfig::install(nullptr);
}

void TarvoApp::warmUpWebEngine() {
    if (WebRuntime* runtime = webRuntime_.runtime()) {
        applySpelling();
        runtime->warmUp();
    }
}

void TarvoApp::applySpelling() {
    // Before the engine is loaded there is nothing to tell; it is told when it loads.
    if (WebRuntime* runtime = webRuntime_.loaded())
        runtime->setSpellingChoice(platform::spelling::chosenLanguages(*preferences_));
}

void TarvoApp::applyTheme() {
    // Re-styling the whole window is costly; the minute ticks mostly keep the same palette.
    if (&daypart_->palette() == appliedPalette_)
        return;
    appliedPalette_ = &daypart_->palette();
    applyTarvoTheme(window() ? window() : this, buildTarvoTheme(*appliedPalette_));
}

} // namespace tarvo
