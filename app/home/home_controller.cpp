/*
 * Wires the home side of the app together from its services, restores the saved user state and
 * passes actions on to the workspace opener, link router, sign-in flow, prompts and escalation
 * watch. The constructor builds those helpers; bootstrap() then loads the settings, probes the
 * device, hooks up notifications and links, and opens a hub or workspace only at its end. Screens
 * read onboarding_, status_, capabilities_ and hermesStatus_, and the setters emit changed() when
 * these move. Coroutines that touch members after a co_await hold a QPointer and test it first,
 * because the controller can be destroyed while they are suspended.
 */
#include "home_controller.h"

#include "base/clock.h"
#include "config/tarvo_config.h"
#include "home/escalation_watch.h"
#include "home/link_router.h"
#include "home/notification_prompts.h"
#include "home/sign_in_flow.h"
#include "home/workspace_opener.h"
#include "platform/device/device_info.h"
#include "platform/launcher/url_launcher.h"
#include "platform/links/link_listener.h"
#include "platform/preferences/preference_store.h"
#include "updates/app_update_monitor.h"

#include <QCoreApplication>
#include <QTimer>

namespace tarvo {

namespace {

// Used in coroutines: GCC 12 miscompiles string literals in coroutine frames.
QString kProbeLimited() {
    return QCoreApplication::translate("tarvo::HomeController", "Native probe limited: ");
}
QString kSetupFailed() {
    return QCoreApplication::translate("tarvo::HomeController",
                                       "Could not finish setup. Try Continue with Google.");
}
const QString kOrchestrate = QStringLiteral("orchestrate");
const QString kHubAlertTitle = QStringLiteral("TARVO");
QString kHubAlertBody() {
    return QCoreApplication::translate(
        "tarvo::HomeController",
        "Notifications are on. Mentions and agent updates will land here.");
}
const QString kHubAlertPayload = QStringLiteral("tarvo://channel/product");
const QString kHomePrompt = QStringLiteral("Operator opened Hermes from TARVO home. Coordinate "
                                           "with fleet @hermes and the active workspace.");

// Lets an empty user id reach the push handlers as "no user" instead of as an empty string.
std::optional<QString> nonEmpty(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// Outside the coroutine that uses it: text literals do not belong in a coroutine body here.
QString unreadableSettingsText(const platform::PreferenceStore& store) {
    // Both values go in through one arg() call: with two chained calls, a "%2" inside the path
    // itself would be replaced by the detail text.
    return HomeController::tr(
               "TARVO cannot read its settings file %1: %2. Changes last until TARVO quits.")
        .arg(store.path(), store.loadReport().detail);
}

} // namespace

// The order of construction matters. The services are moved into services_ first, so everything
// below must read services_ and not the parameter. Then each helper is built after the ones it
// takes by reference: the router needs signIn_, and the prompts need watch_.
HomeController::HomeController(HomeServices services, HomePresenter& presenter, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , presenter_(presenter) {
    // The composition root chooses every implementation; a missing one is a wiring fault.
    if (!services_.clock || !services_.gate || !services_.notifications || !services_.escalations ||
        !services_.hermes)
        qFatal("HomeController: clock, gate, notifications, escalations and Hermes are required");
    // Must come before the sign-in services are filled in, since those take the raw pointer from
    // googleAuth.
    if (!services_.googleAuth)
        services_.googleAuth = std::make_unique<GoogleNativeAuth>();
    SignInFlow::Services signIn{
        services_.launcher, services_.googleAuth.get(), services_.gate, services_.clock, {}};
    if (services_.catalog) {
        // The raw catalogue pointer stays valid for the flow: services_ owns it and is declared
        // before signIn_, so it is destroyed after it.
        signIn.listSpaces = [catalog = services_.catalog.get()](std::optional<QString> email) {
            return catalog->listForEmail(std::move(email));
        };
    }
    signIn_ = std::make_unique<SignInFlow>(*this, std::move(signIn));
    router_ = std::make_unique<LinkRouter>(*this, *signIn_, *services_.clock);
    watch_ =
        std::make_unique<EscalationWatch>(*this, *services_.notifications, *services_.escalations,
                                          *services_.clock, services_.preferences);
    watch_->onCount = [this](int count) { Q_EMIT escalationCountChanged(count); };
    prompts_ =
        std::make_unique<NotificationPrompts>(*this, presenter_, *services_.notifications, *watch_);
    WorkspaceOpener::Hooks hooks;
    // The returned task is dropped, so the hook returns without waiting for the prompt to be
    // answered.
    hooks.left = [this] { maybePromptNotifications(); };
    hooks.openSettings = [this] { presenter_.pushSettings({}); };
    hooks.showShortcuts = [this] { presenter_.showShortcuts(); };
    workspaces_ = std::make_unique<WorkspaceOpener>(*this, presenter_, *services_.notifications,
                                                    std::move(hooks));
    // Workspace changes and developer mode changes are both passed on as this object's changed(),
    // so a screen needs only one connection.
    connect(workspaces_.get(), &WorkspaceOpener::changed, this, &HomeController::changed);
    connect(&TarvoConfig::developerMode(), &DeveloperModeValue::changed, this,
            &HomeController::changed);
}

// The body runs while every member is still alive, which withdrawing the alerts relies on. The
// helpers then go in reverse order of declaration and services_ last, so their borrowed references
// hold until they are gone.
HomeController::~HomeController() {
    // Nothing this run raised stays on screen after it.
    watch_->withdrawAtQuit();
    if (services_.hermes)
        services_.hermes->dispose();
}

// The tests are ordered and the first match wins. With capabilities probed, sign-in not completed
// and sessionHealthy true, the answer is Onboarding; the same state after an unreadable settings
// file skips that test and gives SignedInHome.
HomeController::Screen HomeController::screen() const {
    const OnboardingState& s = onboarding_;
    if (signInWaiting_)
        return Screen::SigningIn;
    // capabilities_ is empty until bootstrap() has probed the device, and again after bootstrap()
    // fails, so the walkthrough appears in neither case.
    if (!s.completedGoogleSignIn && capabilities_ && !settingsUnreadable_)
        return Screen::Onboarding;
    if (s.completedGoogleSignIn || s.sessionHealthy || !s.userEmail.isEmpty())
        return Screen::SignedInHome;
    return Screen::Welcome;
}

// False means there is no store, and then nothing changes. True means the state is in place for
// this run; it does not tell whether the write succeeded.
bool HomeController::commitOnboarding(const OnboardingState& state) {
    if (!services_.preferences)
        return false;
    // What the user asked for holds for this run even when the file cannot be written; the
    // settings notice tells them so.
    state.save(*services_.preferences);
    assignOnboarding(state);
    return true;
}

// The changes are laid over the current state, so a screen that was built earlier cannot bring
// back old values of fields it did not touch.
bool HomeController::changeOnboarding(const OnboardingState::Changes& changes) {
    return commitOnboarding(onboarding_.copyWith(changes));
}

void HomeController::setSignInWaiting(bool waiting) {
    if (signInWaiting_ == waiting)
        return;
    signInWaiting_ = waiting;
    Q_EMIT changed();
}

void HomeController::setPendingHandoff(const HermesHandoffV1& handoff) {
    // Anyone can open a link: its hand-off runs only when the user has seen it and said yes, and
    // then once. It is never kept for a later launch.
    reviewLinkHandoff(handoff);
}

// Takes the hand-off by value because the coroutine outlives the call that started it; a reference
// could dangle once the dialog is waited for.
QCoro::Task<> HomeController::reviewLinkHandoff(HermesHandoffV1 handoff) {
    // One question at a time: a burst of links does not stack up dialogs.
    if (reviewingHandoff_)
        co_return;
    QPointer<HomeController> self(this);
    // Set before the first suspension, so a second link that arrives while the dialog is open is
    // dropped, not queued. It is cleared as soon as the user answers, so a new link can be
    // reviewed while Hermes is still launching.
    reviewingHandoff_ = true;
    // The same completed object is reviewed and later launched, so what the user agrees to is what
    // runs.
    const HermesHandoffV1 ready = handoff.withDefaultReturn(*services_.clock);
    const HermesHandoffReview review = reviewHermesHandoff(ready, services_.hermes->environment());
    const bool run = co_await presenter_.confirmHermesHandoff(review);
    if (!self)
        co_return;
    reviewingHandoff_ = false;
    // A review that found a problem stops here even when the user said yes.
    if (!run || review.problem)
        co_return;
    const HermesLaunchResult result = co_await services_.hermes->openWithHandoff(ready);
    if (!self)
        co_return;
    setStatus(result.message);
}

void HomeController::openInstaller() {
    if (services_.updates)
        services_.updates->openInstaller();
}

void HomeController::assignOnboarding(const OnboardingState& state) {
    onboarding_ = state;
    Q_EMIT changed();
}

void HomeController::setStatus(std::optional<QString> status) {
    status_ = std::move(status);
    Q_EMIT changed();
}

QCoro::Task<> HomeController::bootstrap() {
    QPointer<HomeController> self(this);
    try {
        // Thrown inside the try block, so a missing store ends in the same handler as any other
        // failed step.
        if (!services_.preferences)
            throw std::runtime_error("no preference store");
        TarvoConfig::load(*services_.preferences);
        // A file that cannot be read is named, and the run goes on from the defaults without
        // ever writing over it.
        const auto loaded = OnboardingState::load(*services_.preferences);
        OnboardingState state = loaded.value_or(OnboardingState());
        // Set before setStatus(), which emits changed(): a screen that reacts to it calls
        // screen(), and that reads this flag.
        settingsUnreadable_ = !loaded;
        if (!loaded)
            setStatus(unreadableSettingsText(*services_.preferences));
        if (state.selectedWorkspace) {
            const WorkspaceTarget remapped = state.selectedWorkspace->remappedForEnvironment();
            // Saving only when the host really differs avoids rewriting the settings at each
            // start.
            if (remapped.host != state.selectedWorkspace->host) {
                state = state.copyWith({.selectedWorkspace = remapped});
                state.save(*services_.preferences);
            }
        }
        // The loaded state is in place before any link or payload is handled: routing works on
        // it and saves it, and must not start from the defaults.
        onboarding_ = state;
        capabilities_ = NativeCapabilities::probe(services_.device);
        Q_EMIT changed();
        co_await services_.notifications->initialize();
        if (!self)
            co_return;
        services_.notifications->onPayload = [this, self](const QString& payload) {
            if (self)
                router_->onNotificationPayload(payload);
        };
        // An alert of an earlier run: what it announced is in the inbox, if anywhere.
        services_.notifications->onEarlierAlert = [this, self] {
            if (self)
                openEscalations();
        };
        // Not awaited: push registration must not hold up the start.
        services_.notifications->installPushHandlers(nonEmpty(onboarding_.userId));
        const auto launchPayload = co_await services_.notifications->consumeLaunchPayload();
        if (!self)
            co_return;
        if (launchPayload) {
            // Set now, although the payload is handled later, because the auto-open test below
            // runs before the timer fires. The zero timer leaves the routing to the event loop,
            // and having this object as context cancels it if the controller is destroyed first.
            launchRouted_ = true;
            QTimer::singleShot(0, this, [this, payload = *launchPayload] {
                router_->onNotificationPayload(payload);
            });
        }
        if (capabilities_->deepLinks && services_.links && router_->listen(*services_.links, this))
            launchRouted_ = true;
        const HermesBridgeStatus hermes = co_await services_.hermes->probe();
        if (!self)
            co_return;
        hermesStatus_ = hermes;
        // Must be set before the pending hub is opened below; otherwise openNativeHub() would only
        // store the request again.
        bootstrapFinished_ = true;
        Q_EMIT changed();
        // What waits for the user is asked for now, not at the next sign-in.
        if (onboarding_.completedGoogleSignIn)
            watch_->start(true);
        // The condition tests whether a request is waiting, not its value: a stored false still
        // opens the hub, just without focus on Hermes. The exchange empties pendingHub_, so one
        // request opens one hub.
        if (const auto focusHermes = std::exchange(pendingHub_, std::nullopt))
            openNativeHub(*focusHermes);
        // A link or payload that launched the app decides where it opens.
        if (!autoOpened_ && !launchRouted_ && onboarding_.completedGoogleSignIn &&
            onboarding_.selectedWorkspace) {
            autoOpened_ = true;
            QTimer::singleShot(0, this, [this] {
                // Checked again when the timer fires, since something else may have opened a
                // workspace in the meantime.
                if (!workspaces_->isOpen())
                    workspaces_->openSelected();
            });
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << kProbeLimited() + QString::fromUtf8(e.what());
        // The exception may arrive after the controller is gone, so only the log line above runs
        // without this test. The capabilities are cleared before setStatus() emits changed(), so
        // that screens see both changes together.
        if (self) {
            capabilities_.reset();
            setStatus(kSetupFailed());
        }
    }
}

void HomeController::openWorkspace(const QString& path, std::optional<QString> handoffCode,
                                   std::optional<QString> workspaceHost) {
    workspaces_->open(path, std::move(handoffCode), std::move(workspaceHost));
}

void HomeController::openWorkspacePicker() {
    workspaces_->openPicker();
}

void HomeController::openSelectedSpace(std::optional<QString> handoffCode) {
    workspaces_->openSelected(std::move(handoffCode));
}

QCoro::Task<> HomeController::maybePromptNotifications() {
    return prompts_->maybePrompt(capabilities_.has_value());
}

QString HomeController::escalationTitle(int count) {
    return EscalationWatch::alertTitle(count);
}

// Starts the watch without an immediate ask, unlike bootstrap(), which passes true; the inbox is
// then shown by the prompts.
QCoro::Task<std::optional<QString>> HomeController::maybeShowEscalationInbox() {
    // Signed in from now on: the inbox is watched too.
    watch_->start(false);
    return prompts_->showEscalationInbox(true, false);
}

QCoro::Task<> HomeController::openEscalations() {
    co_await prompts_->showEscalationInbox(false, true);
}

int HomeController::escalationCount() const {
    return watch_->count();
}

void HomeController::resume() {
    watch_->resume();
}

QCoro::Task<bool> HomeController::requestNotificationPermission() {
    return prompts_->requestPermission();
}

// The result is the permission answer, not proof that the test alert appeared. A refusal returns
// before any alert is raised.
QCoro::Task<bool> HomeController::enableHubNotifications() {
    const QPointer<HomeController> self(this);
    co_await services_.notifications->initialize();
    if (!self)
        co_return false;
    const bool granted = co_await services_.notifications->requestPermission();
    if (!self || !granted)
        co_return granted;
    const QString title = kHubAlertTitle;
    const QString body = kHubAlertBody();
    const QString payload = kHubAlertPayload;
    co_await services_.notifications->showWorkspaceAlert(title, body, 1, payload);
    co_return true;
}

void HomeController::setHermesStatus(const HermesBridgeStatus& status) {
    hermesStatus_ = status;
    Q_EMIT changed();
}

QString HomeController::notificationProblem() const {
    return services_.notifications->permissionProblem();
}

// Without capabilities the request is dropped, not stored, which covers both the time before the
// probe and a failed bootstrap.
void HomeController::openNativeHub(bool focusHermes) {
    if (!capabilities_)
        return;
    // A Hermes link at launch: the hub opens once Hermes has been looked for, not before.
    if (!bootstrapFinished_) {
        // Requests made early merge into one, and a wish for Hermes sticks: false then true stores
        // true, and a later false leaves it true. A first request with false stores false, which
        // still counts as waiting.
        pendingHub_ = pendingHub_.value_or(false) || focusHermes;
        return;
    }
    presenter_.pushNativeHub(focusHermes);
}

// Expects the mode to be switched already, as toggleDeveloperMode() does, because the host in the
// status is read from the configuration here. Open workspaces are closed so that none stays on the
// environment just left.
void HomeController::applyDeveloperMode() {
    if (onboarding_.selectedWorkspace) {
        const WorkspaceTarget remapped = onboarding_.selectedWorkspace->remappedForEnvironment();
        if (remapped.host != onboarding_.selectedWorkspace->host)
            commitOnboarding(onboarding_.copyWith({.selectedWorkspace = remapped}));
    }
    workspaces_->closeAll();
    const QString host = QUrl(TarvoConfig::baseUrl()).host();
    setStatus((TarvoConfig::isDeveloperMode() ? tr("Developer mode · ") : tr("Production · ")) +
              host);
}

void HomeController::toggleDeveloperMode() {
    TarvoConfig::setDeveloperMode(!TarvoConfig::isDeveloperMode(), services_.preferences);
    applyDeveloperMode();
}

// Needs no confirmation, unlike reviewLinkHandoff(), because the mode, prompt and address are all
// set here and not by a link.
QCoro::Task<> HomeController::openHermes() {
    QPointer<HomeController> self(this);
    // The menu item launches plain Hermes; a link's hand-off ran (or not) when it came.
    HermesHandoffV1 handoff;
    handoff.mode = kOrchestrate;
    handoff.prompt = kHomePrompt;
    handoff.workspaceUrl = TarvoConfig::workspaceUrl();
    const HermesLaunchResult result =
        co_await services_.hermes->openWithHandoff(handoff.withDefaultReturn(*services_.clock));
    if (!self)
        co_return;
    setStatus(result.message);
}

// The first status shows host and path but leaves out the query: host h, path /a and query b=1
// read "Opening h/a…". A run without a launcher counts as a failed launch, and success clears the
// status.
void HomeController::openExternal(const QUrl& uri) {
    setStatus(tr("Opening ") + uri.host() + uri.path() + QStringLiteral("…"));
    const bool opened = services_.launcher && services_.launcher->launch(uri);
    if (!opened)
        setStatus(tr("Could not open ") + uri.toString());
    else
        setStatus(std::nullopt);
}

// Copies the origin of the chosen workspace, or the configured workspace URL while none is chosen.
void HomeController::copyWorkspaceUrl() {
    const QString text = onboarding_.selectedWorkspace ? onboarding_.selectedWorkspace->origin()
                                                       : TarvoConfig::workspaceUrl();
    presenter_.copyToClipboard(text);
    setStatus(tr("Copied ") + text);
}

} // namespace tarvo
