#include "main_window.h"

#include "base/channel_names.h"
#include "engine/engine_context.h"
#include "modules/channel_module.h"
#include "platform/device/device_info.h"
#include "platform/launcher/url_launcher.h"
#include "platform/links/link_listener.h"
#include "platform/notifications/local_notifications.h"
#include "platform/plugin_names.h"
#include "platform/preferences/preference_store.h"
#include "platform/push/unified_push_client.h"
#include "platform/share/share_sheet.h"
#include "tray/tray_channel.h"
#include "window/window_placement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QTimer>

namespace tarvo::host {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent) {
    // 1-2: the engine's view fills the window.
    view_ = new QWidget(this);
    view_->setObjectName(QStringLiteral("engineView"));
    setCentralWidget(view_);
    // 3-5: window settings, plug-ins, channels.
    applyWindowSettings();
    registerPlugins();
    createChannels();
    // A quit from the tray menu finds the window open; a window hidden in the tray was saved
    // when it was hidden.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { savePlacement(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::applyWindowSettings() {
    setWindowTitle(QStringLiteral("TARVO"));
    setMinimumSize(880, 600);
    resize(1280, 840);
    // One window for the life of the program: closing hides it and quits, never deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgbF(0.047f, 0.047f, 0.055f, 1.0f));
    setPalette(pal);
    setAutoFillBackground(true);
}

void MainWindow::registerPlugins() {
    // In the host's registration order; services without a Linux counterpart yet are skipped.
    using namespace platform;
    linkListener_ = std::make_unique<LinkListener>();
    deviceInfo_ = std::make_unique<DeviceInfo>();
    shareSheet_ = std::make_unique<ShareSheet>();
    preferences_ = std::make_unique<PreferenceStore>();
    urlLauncher_ = std::make_unique<UrlLauncher>();
    pushMessaging_ = std::make_unique<UnifiedPushClient>();
    localNotifications_ = std::make_unique<LocalNotifications>();
    shareSheet_->setUrlLauncher(urlLauncher_.get());
    registry_.registerPlugin(QLatin1String(plugins::linkListener), linkListener_.get());
    registry_.registerPlugin(QLatin1String(plugins::deviceInfo), deviceInfo_.get());
    registry_.registerPlugin(QLatin1String(plugins::pushMessaging), pushMessaging_.get());
    registry_.registerPlugin(QLatin1String(plugins::localNotifications), localNotifications_.get());
    registry_.registerPlugin(QLatin1String(plugins::shareSheet), shareSheet_.get());
    registry_.registerPlugin(QLatin1String(plugins::preferences), preferences_.get());
    registry_.registerPlugin(QLatin1String(plugins::urlLauncher), urlLauncher_.get());
}

void MainWindow::createChannels() {
    const ChannelModuleContext context{bus_.hostEnd(), preferences_.get()};
    iMessageModule_ = std::make_unique<ChannelModule>(
        QStringLiteral("libtarvo_imessage.so"), "TARVO_IMESSAGE_MODULE",
        QStringList{channels::imessage, channels::imessageEvents}, context);
    intelligenceModule_ = std::make_unique<ChannelModule>(
        QStringLiteral("libtarvo_intelligence.so"), "TARVO_INTELLIGENCE_MODULE",
        QStringList{channels::onDeviceIntelligence}, context);
    mediaModule_ =
        std::make_unique<ChannelModule>(QStringLiteral("libtarvo_media.so"), "TARVO_MEDIA_MODULE",
                                        QStringList{channels::mediaDevices}, context);
    // A loopback API the user left on serves from the start, as agents expect it there.
    if (preferences_->getBool(QStringLiteral("tarvo.imessage.enabled")).value_or(false))
        iMessageModule_->load();
    trayChannel_ = std::make_unique<TrayChannel>(bus_.hostEnd(), [this] { bringToFront(); });
    trayChannel_->onTrayLost = [this] {
        if (isHidden())
            bringToFront();
    };
}

bool MainWindow::startApp(const QStringList& arguments) {
    const QString path = engine::AppLoader::defaultLibraryPath();
    if (!loader_.load(path)) {
        error_ = loader_.errorString();
        return false;
    }
    engine::EngineContext context;
    context.messenger = bus_.appEnd();
    context.registry = &registry_;
    context.view = view_;
    context.arguments = arguments;
    const int rc = loader_.run(&context);
    if (rc != 0) {
        error_ = tr("App entry failed with %1").arg(rc);
        return false;
    }
    // App's entry sized and centred the window for a first run; the last run's place wins.
    restorePlacement();
    return true;
}

void MainWindow::restorePlacement() {
    const std::optional<WindowPlacement> saved =
        remembersPlacement_ ? WindowPlacement::load(*preferences_) : std::nullopt;
    if (!saved)
        return;
    QList<ScreenArea> screens;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        screens << ScreenArea{primary->name(), primary->availableGeometry()};
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            screens << ScreenArea{screen->name(), screen->availableGeometry()};
    }
    // The frame is known once the window was shown (App's entry shows it); before, it is none.
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    setGeometry(placeOnScreens(*saved, screens, minimumSize(), margins));
    if (saved->maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

bool MainWindow::savePlacement() {
    if (!remembersPlacement_ || !isVisible())
        return false;
    WindowPlacement placement;
    placement.maximized = isMaximized();
    placement.normal = placement.maximized || isFullScreen() ? normalGeometry() : geometry();
    if (!placement.normal.isValid())
        placement.normal = geometry();
    placement.screen = screen() ? screen()->name() : QString();
    return placement.save(*preferences_);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    savePlacement();
    if (trayChannel_->keepsRunning()) {
        // The user chose the tray: the window goes, the program (and its alerts) stay.
        event->ignore();
        hide();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::bringToFront() {
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

} // namespace tarvo::host
