/*
 * Hosts the web view and decides what stands in front of it: a loading cover, a pane for a failed
 * load, a crash or a lost sign-in, or a native nugget. View signals and sign-in changes alter
 * state_ or signIn_, and refresh() then derives the banner, the panes, the cover and the automatic
 * retry from them. The constructor fills in services that were not given, creates the view, builds
 * the widgets, connects the view and only then loads the start page. view_ may be null, in which
 * case a load error is shown instead of a page.
 */
#include "workspace_shell_page.h"

#include "config/tarvo_config.h"
#include "native/signin/google_native_auth.h"
#include "platform/launcher/url_launcher.h"
#include "ui/downloads/download_list.h"
#include "ui/layout/haptics.h"
#include "ui/nugget/nugget_parser.h"
#include "ui/ready_marks.h"
#include "ui/workspace/find_bar.h"
#include "ui/workspace/load_retry.h"
#include "ui/workspace/native_shell_script.h"
#include "ui/workspace/page_share.h"
#include "ui/workspace/renderer_crash_guard.h"
#include "ui/workspace/shell_brief.h"
#include "ui/workspace/shell_downloads.h"
#include "ui/workspace/shell_menu_bar.h"
#include "ui/workspace/shell_navigation_handler.h"
#include "ui/workspace/shell_nugget_holder.h"
#include "ui/workspace/shell_page_area.h"
#include "ui/workspace/shell_share.h"
#include "ui/workspace/shell_sign_in.h"
#include "ui/workspace/shell_sign_in_banner.h"
#include "ui/workspace/workspace_shell_commands.h"
#include "ui/workspace/workspace_shell_paths.h"

#include <QMenuBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvo {

namespace {

constexpr QRgb kBackground = 0xFF0C0C0E;

} // namespace

WorkspaceShellPage::WorkspaceShellPage(WorkspacePageConfig config, WorkspaceShellServices services,
                                       QWidget* parent)
    : QWidget(parent)
    , config_(std::move(config))
    , services_(std::move(services)) {
    setObjectName(QStringLiteral("tarvo.workspaceShell"));
    printReadyMark("workspace-shell");
    // Keys reach the page from its controls; the page itself is no Tab stop.
    setFocusPolicy(Qt::ClickFocus);
    // The fallback is set before services_ is passed to ShellSignIn below. The lambda keeps a bare
    // pointer to the GoogleNativeAuth, which the page owns through googleAuth_.
    if (!services_.nativeSignIn) {
        googleAuth_ = std::make_unique<GoogleNativeAuth>();
        services_.nativeSignIn = [auth = googleAuth_.get()](QString path, QString slug,
                                                            QString host) {
            return auth->signIn(std::move(path), std::move(slug), std::move(host));
        };
    }
    // services_.haptics is a plain pointer: a caller's object stays the caller's, while the
    // fallback lives in ownHaptics_. onNativeHaptic() relies on this step when it dereferences the
    // pointer.
    if (!services_.haptics) {
        ownHaptics_ = std::make_unique<HapticFeedback>();
        services_.haptics = ownHaptics_.get();
    }
    if (!services_.clock)
        services_.clock = &ownClock_;
    crashGuard_ = std::make_unique<RendererCrashGuard>(*services_.clock);
    // pageArea_ is still null here, as buildChrome() creates it later; the callbacks read it only
    // when they run. The first loads the failed page again, the second puts the retry's status on
    // the error pane.
    retry_ = std::make_unique<LoadRetry>(
        *services_.clock, services_.reachability, [this] { retryFailedLoad(); },
        [this] { pageArea_->errorPane()->setRetryStatus(retry_->status()); });
    signIn_ = std::make_unique<ShellSignIn>(config_, services_, this, [this] { refresh(); });

    // Where the page starts.
    const QUrl start =
        shell::startUri(config_.initialPath, config_.handoffCode, config_.workspaceHost);
    startUri_ = start;
    currentUri_ = start;

    // The web view, its channels and its events.
    if (services_.webViewFactory)
        view_ = services_.webViewFactory(this);
    // The profile's downloads ask as the newest window's services say.
    if (view_ && view_->downloads())
        view_->downloads()->setPlaceChooser(services_.downloadPlace);
    signIn_->setView(view_.get());
    buildChrome();
    // With no factory, or one that returned null, the widgets still exist and show a load error
    // for the start page. The retry stays disarmed, because refresh() arms it only with a view.
    if (!view_) {
        handleLoadError(start, tr("The web engine is not available in this build."));
        return;
    }
    // Comes after buildChrome(), which creates findBar_, and before load(), so that the user
    // agent, the injected script and the navigation handler already apply to the first request.
    listenToView();
    // A plain GET of the start page.
    view_->load(start);
    printReadyMark("workspace-load");
}

// Defaulted here because the header only forward declares several of the types held by unique_ptr,
// and deleting them needs their full definitions.
WorkspaceShellPage::~WorkspaceShellPage() = default;

void WorkspaceShellPage::listenToView() {
    view_->setUserAgent(TarvoConfig::webViewUserAgent());
    view_->setInjectedScript(shell::nativeShellScript());
    shell::connectPageChannels(*view_, this);
    const QPointer<WorkspaceShellPage> self(this);
    // The lambda returns a reference, so the handler can read the sign-in's current list of codes
    // at each decision instead of a copy taken now.
    navigation_ = std::make_unique<ShellNavigationHandler>(ShellNavigationHandler::Context{
        config_.workspaceHost.value_or(QString()),
        [signIn = signIn_.get()]() -> const QStringList& { return signIn->handoffCodes(); },
        services_.launcher, services_.daypart, this,
        [this](bool ownLogin, bool takesPage) { sendToSignIn(ownLogin, takesPage); }});
    // The view keeps this handler, so it holds the page weakly and blocks whatever is asked once
    // the page is gone.
    view_->setNavigationHandler([self](const WebView::NavigationRequest& request) {
        return self ? self->navigation_->decide(request) : WebView::NavigationDecision::block;
    });
    connect(view_.get(), &WebView::pageStarted, this, [this] { handlePageStarted(); });
    connect(view_.get(), &WebView::loadProgress, this, [this] { pageArea_->showProgress(); });
    connect(view_.get(), &WebView::pageFinished, this,
            [this](const QUrl& url) { handlePageFinished(url); });
    connect(
        view_.get(), &WebView::loadError, this,
        [this](const QUrl& url, const QString& description) { handleLoadError(url, description); });
    connect(view_.get(), &WebView::rendererGone, this,
            [this](WebView::RendererEnd end, int exitCode) { handleRendererGone(end, exitCode); });
    connect(view_.get(), &WebView::findResult, findBar_, &FindBar::showResult);
}

// Stacks the menu bar, update slot, sign-in banner and find bar above the main area, which alone
// has a stretch factor and so takes the height left over. refresh() comes last because it uses
// banner_, pageArea_ and nuggets_.
void WorkspaceShellPage::buildChrome() {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(kBackground));
    setPalette(pal);
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    shell::ShellCommands commands =
        shell::workspaceShellCommands(this, config_.onSwitchSpace, config_.onGoHome);
    commands.settings = config_.onOpenSettings;
    commands.shortcuts = config_.onShowShortcuts;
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

    const QPointer<WorkspaceShellPage> self(this);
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
    buildPageArea(main);
    mainStack_->addWidget(pageArea_);

    nuggets_ = new ShellNuggetHolder(
        services_.daypart,
        [this] {
            // Once no nugget is left, the keyboard goes back to the web page, but only while the
            // shell is visible, so a hidden shell does not ask for the focus.
            refresh();
            if (!nuggets_->nugget() && view_ && isVisible())
                view_->widget()->setFocus(Qt::OtherFocusReason);
        },
        main);
    mainStack_->addWidget(nuggets_);
    refresh();
}

void WorkspaceShellPage::buildPageArea(QWidget* main) {
    const QPointer<WorkspaceShellPage> self(this);
    const auto onPage = [self](void (WorkspaceShellPage::*action)()) {
        return [self, action] {
            if (self)
                (self->*action)();
        };
    };
    pageArea_ = new ShellPageArea(
        view_ ? view_->widget() : nullptr, view_ ? view_->downloads() : nullptr,
        {onPage(&WorkspaceShellPage::reload), onPage(&WorkspaceShellPage::signIn),
         onPage(&WorkspaceShellPage::openExternal), onPage(&WorkspaceShellPage::reload)},
        [self] {
            if (self && self->view_)
                self->view_->widget()->setFocus(Qt::OtherFocusReason);
        },
        services_.launcher, services_.daypart, main);
}

// Derives the visible parts from state_, signIn_ and nuggets_, so callers change the state first
// and call this afterwards. It needs the widgets that buildChrome() creates.
void WorkspaceShellPage::refresh() {
    banner_->setWaitingForBrowser(signIn_->waitingForBrowser());
    banner_->setVisible(signInBannerShown());
    // The space's own host is named only if workspaceOrigin() accepts it; otherwise the panes name
    // the host of the configured workspace URL.
    const QString host = shell::workspaceOrigin(config_.workspaceHost)
                             ? config_.workspaceHost->trimmed()
                             : QUrl(TarvoConfig::workspaceUrl()).host();
    ShellErrorPane* pane = pageArea_->errorPane();
    using Pane = ShellPageState::Pane;
    switch (state_.pane()) {
    case Pane::loadError: {
        // A failed URL without a host, such as about:blank, would leave the pane with no name to
        // show, so the workspace host stands in.
        const std::optional<QUrl>& failed = state_.failedUri();
        pane->showLoadError(failed && !failed->host().isEmpty() ? failed->host() : host,
                            *state_.loadError());
        break;
    }
    case Pane::crashed:
        pane->showCrashed(state_.crash()->end, state_.crash()->exitCode);
        break;
    case Pane::signedOut:
        pane->showSignedOut(host, signIn_->waitingForBrowser());
        break;
    case Pane::page:
        break;
    }
    pageArea_->showPane(state_.pane() != Pane::page);
    // Only a failed load is tried again by itself, and only while its pane says so.
    if (state_.pane() == Pane::loadError && view_)
        retry_->arm();
    else
        retry_->disarm();
    pane->setRetryStatus(retry_->status());
    pageArea_->setCoverShown(loadingCoverShown());
    // What a screenshot of the demo waits for: the page it shows has loaded.
    setProperty("tarvoBusy", state_.pageLoading() && !nuggets_->nugget() && !errorPaneShown());
    // A nugget takes the place of the whole page area, panes included. The cast gives both
    // branches one pointer type.
    mainStack_->setCurrentWidget(nuggets_->nugget() ? static_cast<QWidget*>(nuggets_) : pageArea_);
    pageArea_->placeOverlays();
}

void WorkspaceShellPage::openFind() {
    if (!view_ || nuggets_->nugget())
        return;
    findBar_->open();
}

void WorkspaceShellPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The shortcut map answers while the shell or its page has the focus.
    if (view_ && !nuggets_->nugget() && !state_.loadError() && !state_.crash())
        view_->widget()->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

bool WorkspaceShellPage::retryArmed() const {
    return retry_->armed();
}

// --- navigation ---------------------------------------------------------------------------

void WorkspaceShellPage::sendToSignIn(bool ownLogin, bool takesPage) {
    // signIn_ and state_ are both told before the single refresh(), so the banner and the pane
    // change together.
    signIn_->sentToSignIn(ownLogin);
    // The view keeps whatever it showed before (an engine error page, or nothing at all): the
    // shell's own pane says what happened instead.
    state_.sentToSignIn(takesPage);
    refresh();
}

// The code is trimmed first, so a blank one counts as none: "  " leads to a plain navigatePath(),
// while " ab " starts a session and loads the start address with "ab".
void WorkspaceShellPage::openPath(const QString& path, std::optional<QString> handoffCode) {
    const QString code = handoffCode.value_or(QString()).trimmed();
    if (code.isEmpty() || !view_) {
        navigatePath(path);
        return;
    }
    signIn_->startSession(code);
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
    if (const ShellPageState::Crash* crash = state_.crash()) {
        view_->load(crash->uri);
        return;
    }
    // After a failure the view holds the engine's error page (or the last good page): load what
    // failed, not what is shown.
    if (state_.loadError() && state_.failedUri())
        view_->load(*state_.failedUri());
    else
        view_->reload();
}

// Called by retry_ through the callback given in the constructor. Unlike reload(), it does not
// reset the retry, so the wait is not put back to the shortest. The state check makes a late call
// do nothing once the error is gone.
void WorkspaceShellPage::retryFailedLoad() {
    if (view_ && state_.loadError() && state_.failedUri())
        view_->load(*state_.failedUri());
}

void WorkspaceShellPage::openExternal() {
    // currentUri_ begins as the start page and then follows the last page that finished with a
    // valid URL, so a page still loading is not the one opened.
    if (services_.launcher)
        services_.launcher->launch(currentUri_ ? *currentUri_ : TarvoConfig::workspaceUri());
}

// --- page events --------------------------------------------------------------------------

void WorkspaceShellPage::handlePageStarted() {
    printReadyMark("workspace-navigating");
    state_.pageStarted();
    refresh();
    markNativeChrome();
}

// An empty or invalid URL leaves currentUri_ at the page before and skips the path report, the
// ready mark and the session probe. The title, the retry reset and the pageLoaded callback are
// still handled.
void WorkspaceShellPage::handlePageFinished(const QUrl& url) {
    findBar_->findAgain();
    const QString title = view_->title();
    std::optional<QUrl> finished;
    if (url.isValid() && !url.isEmpty())
        finished = url;
    state_.pageFinished();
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
        if (state_.markReady(shell::isHandoffPath(finished->path())))
            printReadyMark("workspace");
    }
    markNativeChrome();
    // The session is not probed on a hand-off page, only on an ordinary page that finishes after
    // it.
    if (finished && !shell::isHandoffPath(finished->path()))
        signIn_->probe();
    if (services_.pageLoaded)
        services_.pageLoaded();
}

void WorkspaceShellPage::handleLoadError(const QUrl& url, const QString& description) {
    // The load the dead renderer left behind: the crash pane says what happened.
    if (state_.loadFailed(url, description))
        refresh();
}

void WorkspaceShellPage::handleRendererGone(WebView::RendererEnd end, int exitCode) {
    // A pane already stands in for the page, and its own button loads afresh.
    if (!view_ || !state_.rendererEnded())
        return;
    // Worked out once, because both outcomes need it: the queued reload loads it, and the crash
    // pane's button loads it through reload().
    const QUrl at = crashReloadUri();
    qWarning().noquote() << "Workspace shell: the page's renderer ended" << end << exitCode;
    if (crashGuard_->onCrash() == RendererCrashGuard::Action::reload) {
        // Later, not inside the engine's own notice of the end.
        const QPointer<WorkspaceShellPage> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, at] {
                // Another renderer end may have put up the crash pane before this runs; then the
                // pane's button decides, not this reload.
                if (self && self->view_ && !self->state_.crash())
                    self->view_->load(at);
            },
            Qt::QueuedConnection);
        refresh();
        return;
    }
    state_.crashed({end, exitCode, at});
    refresh();
}

// Tries three addresses in order: the view's own URL, the last finished page, then the start page
// without a code. If the view is on a hand-off page and currentUri_ is an ordinary page, the
// ordinary page is loaded.
QUrl WorkspaceShellPage::crashReloadUri() const {
    // The page as it was, in-page moves included; never a hand-off page, whose code is spent.
    const QUrl shown = view_->url();
    if (shown.isValid() && !shown.isEmpty() && !shell::isHandoffPath(shown.path()))
        return shown;
    if (currentUri_ && !shell::isHandoffPath(currentUri_->path()))
        return *currentUri_;
    return shell::startUri(config_.initialPath, std::nullopt, config_.workspaceHost);
}

// The view already has this script as its injected script. It is run again at page start and page
// finish, so it must bear being repeated.
void WorkspaceShellPage::markNativeChrome() {
    if (view_)
        view_->runScript(shell::nativeShellScript());
}

// --- sign-in, share, haptics, nuggets, brief ------------------------------------------------

QRect WorkspaceShellPage::shareOrigin() const {
    return shell::shareOrigin(this);
}

void WorkspaceShellPage::share() {
    shell::openShareSheet(services_.shareSheet, window(),
                          shell::conversationShare(pageTitle_, currentUri_), shareOrigin());
}

void WorkspaceShellPage::shareFromBridge(const QString& message) {
    // The share sheet is modal: open it after the page's message has been delivered.
    QTimer::singleShot(0, this, [this, message] {
        // A message that pageShare() cannot use falls back to the ordinary share of the current
        // page.
        if (const auto details = shell::pageShare(message, pageTitle_, currentUri_))
            shell::openShareSheet(services_.shareSheet, window(), *details, shareOrigin());
        else
            share();
    });
}

void WorkspaceShellPage::onNativeHaptic(const QString& gesture) {
    playGestureHaptic(*services_.haptics, gesture);
}

// A message that does not parse is dropped and leaves the nugget holder as it was.
void WorkspaceShellPage::onNativeNugget(const QString& message) {
    if (auto nugget = parseNuggetMessage(message))
        nuggets_->setNugget(std::move(*nugget));
}

// Not a coroutine itself: it passes on the task of briefPageOnDevice(), with a view pointer that
// may be null.
QCoro::Task<> WorkspaceShellPage::briefOnDevice() {
    return shell::briefPageOnDevice(this, view_.get(), services_.messenger);
}

} // namespace tarvo
