#include "workspace_shell_page.h"

#include "config/tarvo_config.h"
#include "native/intelligence/on_device_intelligence.h"
#include "native/native_menu_bridge.h"
#include "native/sharing_service.h"
#include "native/signin/google_native_auth.h"
#include "native/signin/native_login_gate.h"
#include "native/signin/oauth_browser.h"
#include "native/signin/session_bridge.h"
#include "platform/launcher/folder_opener.h"
#include "platform/launcher/url_launcher.h"
#include "theme/tarvo_snack.h"
#include "ui/downloads/download_list.h"
#include "ui/downloads/downloads_panel.h"
#include "ui/layout/haptics.h"
#include "ui/nugget/nugget_parser.h"
#include "ui/nugget/nugget_stage.h"
#include "ui/ready_marks.h"
#include "ui/workspace/brief_dialogs.h"
#include "ui/workspace/find_bar.h"
#include "ui/workspace/load_retry.h"
#include "ui/workspace/native_shell_script.h"
#include "ui/workspace/page_share.h"
#include "ui/workspace/renderer_crash_guard.h"
#include "ui/workspace/session_probe.h"
#include "ui/workspace/shell_error_pane.h"
#include "ui/workspace/shell_menu_bar.h"
#include "ui/workspace/shell_navigation_policy.h"
#include "ui/workspace/shell_sign_in_banner.h"
#include "ui/workspace/shell_spinner.h"
#include "ui/workspace/window_drag_region.h"
#include "ui/workspace/workspace_shell_paths.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDialog>
#include <QEvent>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvo {

namespace {

constexpr QRgb kBackground = 0xFF0C0C0E;
// How long the loading cover stays still before its spinner appears.
constexpr int kSpinnerDelayMs = 700;
// Used in coroutines: GCC 12 miscompiles string literals in coroutine frames.
const QString kHttps = QStringLiteral("https://");
const QString kAlreadyOpen =
    QStringLiteral("Sign-in is already open in the browser — finish it there, or open it again.");
const QString kBrowserFailed = QStringLiteral("Could not open the browser to sign in.");

const QString kConsoleMessage =
    QStringLiteral("Console and integrations open in the browser — this app is for chat.");
const QString kBrowserSignInMessage =
    QStringLiteral("Opening Google in the browser — come back here after it finishes.");

QString signInCallbackPath(const WorkspacePageConfig& config) {
    return shell::callbackPath(config.initialPath);
}

} // namespace

WorkspaceShellPage::WorkspaceShellPage(WorkspacePageConfig config, WorkspaceShellServices services,
                                       QWidget* parent)
    : QWidget(parent)
    , config_(std::move(config))
    , services_(std::move(services)) {
    setObjectName(QStringLiteral("tarvo.workspaceShell"));
    setFocusPolicy(Qt::StrongFocus);
    if (!services_.nativeSignIn) {
        googleAuth_ = std::make_unique<GoogleNativeAuth>();
        services_.nativeSignIn = [auth = googleAuth_.get()](QString path, QString slug,
                                                            QString host) {
            return auth->signIn(std::move(path), std::move(slug), std::move(host));
        };
    }
    if (!services_.haptics) {
        ownHaptics_ = std::make_unique<HapticFeedback>();
        services_.haptics = ownHaptics_.get();
    }
    if (!services_.clock)
        services_.clock = &ownClock_;
    crashGuard_ = std::make_unique<RendererCrashGuard>(*services_.clock);
    retry_ = std::make_unique<LoadRetry>(
        *services_.clock, services_.reachability, [this] { retryFailedLoad(); },
        [this] { errorPane_->setRetryStatus(retry_->status()); });

    // 1. The native menu channel drives this shell from now on.
    if (services_.nativeMenu) {
        const QPointer<WorkspaceShellPage> self(this);
        services_.nativeMenu->listen(
            [self] {
                if (self)
                    self->briefOnDevice();
            },
            [self](const QString& path) {
                if (self)
                    self->navigatePath(path);
            },
            [self] {
                if (self)
                    self->reload();
            },
            [self] {
                if (self)
                    self->share();
            });
    }

    // 2. Where the page starts.
    const QUrl start =
        shell::startUri(config_.initialPath, config_.handoffCode, config_.workspaceHost);
    startUri_ = start;
    currentUri_ = start;
    if (const QString code = config_.handoffCode.value_or(QString()).trimmed(); !code.isEmpty())
        handoffCodes_ << code;

    // 3-5. The web view, its channels and its events.
    if (services_.webViewFactory)
        view_ = services_.webViewFactory(this);
    buildChrome();
    if (!view_) {
        handleLoadError(start, QStringLiteral("The web engine is not available in this build."));
        return;
    }
    view_->setUserAgent(TarvoConfig::webViewUserAgent());
    view_->setInjectedScript(shell::nativeShellScript());
    const QPointer<WorkspaceShellPage> self(this);
    view_->addPageChannel(QStringLiteral("TarvoShare"), [self](const QString& message) {
        if (self)
            self->shareFromBridge(message);
    });
    view_->addPageChannel(QStringLiteral("TarvoHaptics"), [self](const QString& message) {
        if (self)
            self->onNativeHaptic(message);
    });
    view_->addPageChannel(QStringLiteral("TarvoNuggets"), [self](const QString& message) {
        if (self)
            self->onNativeNugget(message);
    });
    view_->setNavigationHandler([self](const WebView::NavigationRequest& request) {
        return self ? self->decideNavigation(request) : WebView::NavigationDecision::block;
    });
    connect(view_.get(), &WebView::pageStarted, this, [this] { handlePageStarted(); });
    connect(view_.get(), &WebView::pageFinished, this,
            [this](const QUrl& url) { handlePageFinished(url); });
    connect(
        view_.get(), &WebView::loadError, this,
        [this](const QUrl& url, const QString& description) { handleLoadError(url, description); });
    connect(view_.get(), &WebView::rendererGone, this,
            [this](WebView::RendererEnd end, int exitCode) { handleRendererGone(end, exitCode); });
    connect(view_.get(), &WebView::findResult, findBar_, &FindBar::showResult);
    watchDownloads();

    // 6. A plain GET of the start page.
    view_->load(start);
}

WorkspaceShellPage::~WorkspaceShellPage() = default;

void WorkspaceShellPage::buildChrome() {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(kBackground));
    setPalette(pal);
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const QPointer<WorkspaceShellPage> self(this);
    shell::ShellCommands commands;
    commands.navigate = [self](const QString& path) {
        if (self)
            self->navigatePath(path);
    };
    commands.brief = [self] {
        if (self)
            self->briefOnDevice();
    };
    commands.reload = [self] {
        if (self)
            self->reload();
    };
    commands.share = [self] {
        if (self)
            self->share();
    };
    commands.reauthenticate = [self] {
        if (self)
            self->nativeGoogleThenReload();
    };
    commands.openExternal = [self] {
        if (self)
            self->openExternal();
    };
    commands.switchSpace = [self] {
        if (self && self->config_.onSwitchSpace)
            self->config_.onSwitchSpace();
    };
    commands.goHome = [self] {
        if (self && self->config_.onGoHome)
            self->config_.onGoHome();
    };
    const auto zoomBy = [self](WebView::Zoom step) {
        return [self, step] {
            if (self && self->view_)
                self->view_->zoom(step);
        };
    };
    commands.zoomIn = zoomBy(WebView::Zoom::in);
    commands.zoomOut = zoomBy(WebView::Zoom::out);
    commands.zoomReset = zoomBy(WebView::Zoom::reset);
    commands.find = [self] {
        if (self)
            self->openFind();
    };
    commands.downloads = [self] {
        if (self)
            self->toggleDownloads();
    };
    commands.about = [self] {
        if (self)
            QMessageBox::about(self, QStringLiteral("About TARVO"),
                               QStringLiteral("TARVO ") + TarvoConfig::versionWithBuild());
    };
    menuBar_ = shell::buildShellMenuBar(commands, this);
    column->addWidget(menuBar_);
    shell::installShellShortcuts(commands, this);

    updateBannerSlot_ = new QWidget(this);
    updateBannerSlot_->setObjectName(QStringLiteral("tarvo.shell.updateBanner"));
    auto* slotLayout = new QVBoxLayout(updateBannerSlot_);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    if (services_.updateBanner) {
        if (QWidget* updateBanner = services_.updateBanner(updateBannerSlot_))
            slotLayout->addWidget(updateBanner);
    }
    column->addWidget(updateBannerSlot_);

    banner_ = new ShellSignInBanner(
        [self] {
            if (self)
                self->signIn();
        },
        services_.daypart, this);
    column->addWidget(banner_);

    findBar_ = new FindBar({[self](const QString& text, bool backward) {
                                if (self && self->view_)
                                    self->view_->findText(text, backward);
                            },
                            [self] {
                                if (self && self->view_)
                                    self->view_->widget()->setFocus(Qt::OtherFocusReason);
                            }},
                           services_.daypart, this);
    column->addWidget(findBar_);

    auto* main = new QWidget(this);
    mainStack_ = new QStackedLayout(main);
    column->addWidget(main, 1);

    pageArea_ = new QWidget(main);
    pageStack_ = new QStackedLayout(pageArea_);
    if (view_) {
        view_->widget()->setParent(pageArea_);
        pageStack_->addWidget(view_->widget());
    }
    errorPane_ = new ShellErrorPane({[self] {
                                         if (self)
                                             self->reload();
                                     },
                                     [self] {
                                         if (self)
                                             self->signIn();
                                     },
                                     [self] {
                                         if (self)
                                             self->openExternal();
                                     },
                                     [self] {
                                         if (self)
                                             self->reload();
                                     }},
                                    services_.daypart, pageArea_);
    pageStack_->addWidget(errorPane_);

    loadingCover_ = new QWidget(pageArea_);
    loadingCover_->setObjectName(QStringLiteral("tarvo.shell.loadingCover"));
    loadingCover_->setAttribute(Qt::WA_TransparentForMouseEvents);
    loadingCover_->setAutoFillBackground(true);
    loadingCover_->setPalette(pal);
    auto* coverLayout = new QVBoxLayout(loadingCover_);
    // Over a web view every frame of the spinner redraws the whole window, which slows the very
    // load it stands for: a load done within the delay shows none.
    coverLayout->addWidget(
        new ShellSpinner(22, QColor(0xE6, 0xE6, 0xEA), loadingCover_, kSpinnerDelayMs), 0,
        Qt::AlignCenter);
    downloadsPanel_ =
        new DownloadsPanel(view_ ? view_->downloads() : nullptr,
                           {[self](const QString& path) {
                                if (self)
                                    self->showInFolder(path);
                            },
                            [self] {
                                if (!self)
                                    return;
                                self->downloadsPanel_->hide();
                                if (self->view_)
                                    self->view_->widget()->setFocus(Qt::OtherFocusReason);
                            }},
                           services_.daypart, pageArea_);
    downloadsPanel_->hide();
    dragRegion_ = new WindowDragRegion(pageArea_);
    pageArea_->installEventFilter(this);
    mainStack_->addWidget(pageArea_);

    stageHolder_ = new QWidget(main);
    auto* stageLayout = new QVBoxLayout(stageHolder_);
    stageLayout->setContentsMargins(0, 0, 0, 0);
    mainStack_->addWidget(stageHolder_);
    refresh();
}

void WorkspaceShellPage::refresh() {
    banner_->setWaitingForBrowser(waitingForBrowser_);
    banner_->setVisible(signInBannerShown());
    const QString host = shell::workspaceOrigin(config_.workspaceHost)
                             ? config_.workspaceHost->trimmed()
                             : QUrl(TarvoConfig::workspaceUrl()).host();
    if (loadError_) {
        const QString failedHost =
            failedUri_ && !failedUri_->host().isEmpty() ? failedUri_->host() : host;
        errorPane_->showLoadError(failedHost, *loadError_);
        pageStack_->setCurrentWidget(errorPane_);
    } else if (crashed_) {
        errorPane_->showCrashed(crashed_->end, crashed_->exitCode);
        pageStack_->setCurrentWidget(errorPane_);
    } else if (signedOut_) {
        errorPane_->showSignedOut(host, waitingForBrowser_);
        pageStack_->setCurrentWidget(errorPane_);
    } else if (view_) {
        pageStack_->setCurrentWidget(view_->widget());
    } else {
        pageStack_->setCurrentWidget(errorPane_);
    }
    // Only a failed load is tried again by itself, and only while its pane says so.
    if (loadError_ && view_)
        retry_->arm();
    else
        retry_->disarm();
    errorPane_->setRetryStatus(retry_->status());
    loadingCover_->setVisible(loadingCoverShown());
    // What a screenshot of the demo waits for: the page it shows has loaded.
    setProperty("tarvoBusy", pageLoading_ && !nugget_ && !errorPaneShown());
    mainStack_->setCurrentWidget(nugget_ ? stageHolder_ : pageArea_);
    placeOverlays();
}

void WorkspaceShellPage::placeOverlays() {
    loadingCover_->setGeometry(pageArea_->rect());
    loadingCover_->raise();
    dragRegion_->move(0, 0);
    dragRegion_->raise();
    // Over the page's top-right corner, as tall as its rows need and the page allows.
    constexpr int kInset = 12;
    const int height =
        std::min(downloadsPanel_->sizeHint().height() + 120, pageArea_->height() - 2 * kInset);
    downloadsPanel_->setGeometry(pageArea_->width() - downloadsPanel_->width() - kInset, kInset,
                                 downloadsPanel_->width(), std::max(height, 160));
    downloadsPanel_->raise();
}

void WorkspaceShellPage::openFind() {
    if (!view_ || nugget_)
        return;
    findBar_->open();
}

void WorkspaceShellPage::showDownloads() {
    placeOverlays();
    downloadsPanel_->show();
    downloadsPanel_->raise();
}

void WorkspaceShellPage::toggleDownloads() {
    if (downloadsPanel_->isVisible()) {
        downloadsPanel_->hide();
        return;
    }
    // Opened from the keyboard, it takes the keys, so Esc closes it again.
    showDownloads();
    downloadsPanel_->setFocus(Qt::ShortcutFocusReason);
}

void WorkspaceShellPage::watchDownloads() {
    DownloadList* list = view_ ? view_->downloads() : nullptr;
    if (!list)
        return;
    // A download the page starts shows where it goes at once.
    connect(list, &DownloadList::started, this, [this] { showDownloads(); });
}

void WorkspaceShellPage::showInFolder(const QString& path) {
    // The desktop's file manager selects the file when it offers the freedesktop interface;
    // otherwise its folder opens.
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(service)) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                           service, QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
        bus.call(call, QDBus::NoBlock);
        return;
    }
    // The URL launcher refuses local files; the desktop's own handler opens the folder.
    platform::openFolder(QFileInfo(path).absolutePath());
}

bool WorkspaceShellPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pageArea_ && event->type() == QEvent::Resize)
        placeOverlays();
    return QWidget::eventFilter(watched, event);
}

void WorkspaceShellPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The shortcut map answers while the shell or its page has the focus.
    if (view_ && !nugget_ && !loadError_ && !crashed_)
        view_->widget()->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

bool WorkspaceShellPage::signInBannerShown() const {
    // The signed-out pane says it already, with its own button.
    return needsSignIn_ && !sessionHealthy_ && !signedOut_;
}

bool WorkspaceShellPage::errorPaneShown() const {
    return !nugget_ && (loadError_.has_value() || signedOut_ || crashed_ || !view_);
}

bool WorkspaceShellPage::retryArmed() const {
    return retry_->armed();
}

bool WorkspaceShellPage::loadingCoverShown() const {
    return !nugget_ && loading_ && !firstLoadDone_ && !loadError_ && !signedOut_;
}

// --- navigation ---------------------------------------------------------------------------

WebView::NavigationDecision
WorkspaceShellPage::decideNavigation(const WebView::NavigationRequest& request) {
    using Rule = shell::NavigationRule;
    const Rule rule = shell::classifyNavigation(
        request.url, config_.workspaceHost.value_or(QString()), handoffCodes_);
    switch (rule) {
    case Rule::login:
        needsSignIn_ = true;
        sessionHealthy_ = false;
        loading_ = false;
        // The view keeps whatever it showed before (an engine error page, or nothing at all):
        // the shell's own pane says what happened instead.
        if (request.isMainFrame && !request.isNewWindow)
            showSignedOut();
        refresh();
        break;
    case Rule::operatorPage:
        // A frame or a script cannot send the user to the browser: only a click can.
        if (!request.userGesture)
            break;
        launchExternally(request.url);
        TarvoSnack::show(this, kConsoleMessage, services_.daypart);
        break;
    case Rule::identityProvider:
        needsSignIn_ = true;
        loading_ = false;
        if (request.isMainFrame && !request.isNewWindow)
            showSignedOut();
        refresh();
        break;
    case Rule::foreignHandoff:
        qWarning("Workspace shell: refused a hand-off page this app did not ask for");
        break;
    case Rule::external:
        if (request.userGesture)
            launchExternally(request.url);
        else
            qInfo("Workspace shell: a page tried to open another site without a click; refused");
        break;
    case Rule::unparsable:
    case Rule::handoff:
    case Rule::inApp:
        break;
    }
    return shell::allowsInWebView(rule) ? WebView::NavigationDecision::allow
                                        : WebView::NavigationDecision::block;
}

void WorkspaceShellPage::launchExternally(const QUrl& url) {
    if (!services_.launcher)
        return;
    // Not awaited: the decision is answered first, and a failure only leaves a diagnostic line.
    QTimer::singleShot(0, services_.launcher,
                       [launcher = services_.launcher, url] { launcher->launch(url); });
}

void WorkspaceShellPage::openPath(const QString& path, std::optional<QString> handoffCode) {
    const QString code = handoffCode.value_or(QString()).trimmed();
    if (code.isEmpty() || !view_) {
        navigatePath(path);
        return;
    }
    handoffCodes_ << code;
    // A new session: probe it again once its page is in.
    sessionProbed_ = false;
    needsSignIn_ = false;
    waitingForBrowser_ = false;
    view_->load(shell::startUri(path, code, config_.workspaceHost));
    refresh();
}

void WorkspaceShellPage::navigatePath(const QString& path) {
    if (!view_)
        return;
    const auto origin = shell::workspaceOrigin(config_.workspaceHost);
    view_->load(origin ? TarvoConfig::resolveOnOrigin(*origin, path)
                       : TarvoConfig::workspaceUri(path));
}

void WorkspaceShellPage::reload() {
    if (!view_)
        return;
    // Asked for by the user: the next automatic try waits the shortest time again.
    retry_->reset();
    // After a renderer's crash the view has no page to reload: load where it was, afresh.
    if (crashed_) {
        view_->load(crashed_->uri);
        return;
    }
    // After a failure the view holds the engine's error page (or the last good page): load what
    // failed, not what is shown.
    if (loadError_ && failedUri_)
        view_->load(*failedUri_);
    else
        view_->reload();
}

void WorkspaceShellPage::retryFailedLoad() {
    if (view_ && loadError_ && failedUri_)
        view_->load(*failedUri_);
}

void WorkspaceShellPage::openExternal() {
    if (services_.launcher)
        services_.launcher->launch(currentUri_ ? *currentUri_ : TarvoConfig::workspaceUri());
}

// --- page events --------------------------------------------------------------------------

void WorkspaceShellPage::handlePageStarted() {
    if (!firstLoadDone_)
        loading_ = true;
    pageLoading_ = true;
    loadError_.reset();
    failedUri_.reset();
    crashed_.reset();
    refresh();
    markNativeChrome();
}

void WorkspaceShellPage::handlePageFinished(const QUrl& url) {
    findBar_->findAgain();
    const QString title = view_->title();
    std::optional<QUrl> finished;
    if (url.isValid() && !url.isEmpty())
        finished = url;
    loading_ = false;
    pageLoading_ = false;
    firstLoadDone_ = true;
    signedOut_ = false;
    pageTitle_ = shell::pageTitle(title, finished);
    // The window's title follows it while this page is on top.
    setWindowTitle(pageTitle_.value_or(QString()));
    if (finished)
        currentUri_ = finished;
    retry_->reset();
    refresh();
    if (finished) {
        if (const auto path = shell::reportedPath(*finished); path && config_.onPathChanged)
            config_.onPathChanged(*path);
        if (!pageMarked_ && !shell::isHandoffPath(finished->path())) {
            pageMarked_ = true;
            printReadyMark("workspace");
        }
    }
    markNativeChrome();
    if (!sessionProbed_ && finished && !shell::isHandoffPath(finished->path()))
        probeSessionAndChannels();
}

void WorkspaceShellPage::handleLoadError(const QUrl& url, const QString& description) {
    // The load the dead renderer left behind: the crash pane says what happened.
    if (crashed_)
        return;
    loading_ = false;
    pageLoading_ = false;
    loadError_ = description;
    if (url.isValid() && !url.isEmpty())
        failedUri_ = url;
    refresh();
}

void WorkspaceShellPage::handleRendererGone(WebView::RendererEnd end, int exitCode) {
    // A pane already stands in for the page, and its own button loads afresh.
    if (!view_ || loadError_ || signedOut_ || crashed_)
        return;
    const QUrl at = crashReloadUri();
    qWarning().noquote() << "Workspace shell: the page's renderer ended" << end << exitCode;
    loading_ = false;
    pageLoading_ = false;
    if (crashGuard_->onCrash() == RendererCrashGuard::Action::reload) {
        // Later, not inside the engine's own notice of the end.
        const QPointer<WorkspaceShellPage> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, at] {
                if (self && self->view_ && !self->crashed_)
                    self->view_->load(at);
            },
            Qt::QueuedConnection);
        refresh();
        return;
    }
    crashed_ = Crash{end, exitCode, at};
    refresh();
}

QUrl WorkspaceShellPage::crashReloadUri() const {
    // The page as it was, in-page moves included; never a hand-off page, whose code is spent.
    const QUrl shown = view_->url();
    if (shown.isValid() && !shown.isEmpty() && !shell::isHandoffPath(shown.path()))
        return shown;
    if (currentUri_ && !shell::isHandoffPath(currentUri_->path()))
        return *currentUri_;
    return shell::startUri(config_.initialPath, std::nullopt, config_.workspaceHost);
}

void WorkspaceShellPage::showSignedOut() {
    signedOut_ = true;
    loadError_.reset();
}

void WorkspaceShellPage::markNativeChrome() {
    if (view_)
        view_->runScript(shell::nativeShellScript());
}

QCoro::Task<> WorkspaceShellPage::probeSessionAndChannels() {
    sessionProbed_ = true;
    const QPointer<WorkspaceShellPage> self(this);
    const QString script = shell::sessionProbeScript();
    const std::optional<QString> answer = co_await view_->runAsyncScript(script, kProbeTimeoutMs);
    if (!self)
        co_return;
    if (!answer) {
        if (config_.onSessionResolved)
            config_.onSessionResolved(false, {});
        co_return;
    }
    const shell::SessionProbeOutcome outcome =
        shell::parseSessionProbe(SessionBridge::unwrapJsString(*answer));
    sessionHealthy_ = outcome.healthy;
    if (outcome.healthy)
        waitingForBrowser_ = false;
    if (config_.onSessionResolved)
        config_.onSessionResolved(outcome.healthy, outcome.email);
    if (!self)
        co_return;
    if (!outcome.healthy && !loginPromptShown_) {
        loginPromptShown_ = true;
        needsSignIn_ = true;
    }
    refresh();
}

// --- sign-in ------------------------------------------------------------------------------

void WorkspaceShellPage::signIn() {
    if (waitingForBrowser_ && services_.gate && services_.gate->inFlight()) {
        // The browser sign-in is still running (perhaps its tab was closed): open it again.
        const bool opened =
            services_.launcher &&
            OAuthBrowser(*services_.launcher, *services_.gate).reopenSystemLogin(signInHost());
        TarvoSnack::show(this,
                         opened ? QStringLiteral("Opened the sign-in page in the browser again.")
                                : QStringLiteral("Could not open the browser to sign in."),
                         services_.daypart);
        return;
    }
    nativeGoogleThenReload();
}

QString WorkspaceShellPage::signInHost() const {
    const QString host = config_.workspaceHost.value_or(QString()).trimmed();
    return host.isEmpty() ? QUrl(TarvoConfig::workspaceUrl()).host() : host;
}

QCoro::Task<> WorkspaceShellPage::nativeGoogleThenReload() {
    if (signingIn_)
        co_return;
    signingIn_ = true;
    const QPointer<WorkspaceShellPage> self(this);
    const QString host = signInHost();
    const QString hint = shell::tenantHint(host);
    const QString callback = signInCallbackPath(config_);
    const GoogleNativeAuthOutcome outcome = co_await services_.nativeSignIn(callback, hint, host);
    if (!self)
        co_return;
    if (outcome.result) {
        if (view_) {
            handoffCodes_ << outcome.result->code.trimmed();
            view_->load(SessionBridge::handoffRedeemUri(outcome.result->callbackPath,
                                                        outcome.result->code, kHttps + host));
        }
        sessionProbed_ = false;
        needsSignIn_ = false;
        refresh();
    } else if (!outcome.error.isEmpty()) {
        // The browser road. A sign-in already in flight is waited for, not refused in silence.
        const bool inFlight = services_.gate && services_.gate->inFlight();
        const bool opened =
            !inFlight && services_.launcher && services_.gate &&
            OAuthBrowser(*services_.launcher, *services_.gate).openSystemLogin(host);
        if (opened || inFlight) {
            waitingForBrowser_ = true;
            TarvoSnack::show(this, opened ? kBrowserSignInMessage : kAlreadyOpen,
                             services_.daypart);
        } else {
            qWarning().noquote() << "Browser sign-in could not open the login page";
            TarvoSnack::show(this, kBrowserFailed, services_.daypart);
        }
        refresh();
    }
    signingIn_ = false;
}

// --- share, haptics, nuggets ----------------------------------------------------------------

QRect WorkspaceShellPage::shareOrigin() const {
    const QWidget* top = window();
    if (isVisible() && width() > 0 && height() > 0 && top)
        return QRect(mapTo(top, QPoint(0, 0)), size());
    const int windowWidth = top ? top->width() : width();
    return QRect(windowWidth - 56, 12, 44, 44);
}

QCoro::Task<> WorkspaceShellPage::shareDetails(QString text, QString subject,
                                               std::optional<QUrl> uri) {
    const SharingService sharing(services_.shareSheet, window());
    // The page may be closed while the sheet is open: nothing of it is touched afterwards.
    const platform::ShareResult result =
        co_await sharing.shareWorkspace(text, subject, uri, shareOrigin());
    if (result.status != QLatin1String("success") && result.status != QLatin1String("dismissed"))
        qWarning().noquote() << "Share failed:" << result.status << result.raw;
}

void WorkspaceShellPage::share() {
    const shell::ShareDetails details = shell::conversationShare(pageTitle_, currentUri_);
    shareDetails(details.text, details.subject, details.uri);
}

void WorkspaceShellPage::shareFromBridge(const QString& message) {
    // The share sheet is modal: open it after the page's message has been delivered.
    QTimer::singleShot(0, this, [this, message] {
        if (const auto details = shell::pageShare(message, pageTitle_, currentUri_))
            shareDetails(details->text, details->subject, details->uri);
        else
            share();
    });
}

void WorkspaceShellPage::onNativeHaptic(const QString& gesture) {
    playGestureHaptic(*services_.haptics, gesture);
}

void WorkspaceShellPage::onNativeNugget(const QString& message) {
    if (auto nugget = parseNuggetMessage(message))
        setNugget(std::move(*nugget));
}

void WorkspaceShellPage::setNugget(std::optional<TarvoNugget> nugget) {
    if (stage_)
        stage_->deleteLater();
    stage_ = nullptr;
    nugget_ = std::move(nugget);
    if (nugget_) {
        const QPointer<WorkspaceShellPage> self(this);
        stage_ = new NuggetStage(
            *nugget_,
            [self] {
                if (self)
                    self->setNugget(std::nullopt);
            },
            [self](const TarvoNugget& related) {
                if (self)
                    self->setNugget(related);
            },
            services_.daypart, stageHolder_);
        stageHolder_->layout()->addWidget(stage_);
    }
    refresh();
    if (!nugget_ && view_ && isVisible())
        view_->widget()->setFocus(Qt::OtherFocusReason);
}

// --- on-device brief ------------------------------------------------------------------------

QCoro::Task<> WorkspaceShellPage::briefOnDevice() {
    const QPointer<WorkspaceShellPage> self(this);
    QPointer<QDialog> progress = shell::openBriefProgress(this);
    QString failure;
    QString summary;
    const QString script = shell::pageTextScript(kPageTextLimit);
    std::optional<QString> raw;
    if (view_)
        raw = co_await view_->runScriptWithResult(script, kPageTextTimeoutMs);
    if (!self)
        co_return;
    if (!raw) {
        failure = QStringLiteral("Could not read the text of this page.");
    } else {
        // The page script cuts the text already; a page that overrides it is cut here.
        const QString text = SessionBridge::unwrapJsString(*raw).left(kPageTextLimit);
        const SummaryOutcome outcome =
            co_await OnDeviceIntelligence::summarize(services_.messenger, text);
        if (!self)
            co_return;
        failure = outcome.error;
        summary = outcome.summary;
    }
    if (progress)
        progress->done(QDialog::Accepted);
    if (!failure.isEmpty())
        shell::openBriefResult(this, failure);
    else
        shell::openBriefResult(this, summary.isEmpty() ? shell::kNothingToBrief : summary);
}

} // namespace tarvo
