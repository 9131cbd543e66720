/*
 * Decides which space and path to show and drives the presenter to show them, keeping at most one
 * workspace shell. Requests come in through the picker, the selected space or a direct path, and
 * end in open(), which navigates the current shell or replaces it, unless openSelected can simply
 * resume a parked page. The callbacks built in pageConfig lead back here: they save paths and
 * sign-in results to the onboarding state and report when the user leaves. The flag open_ and the
 * host beside it describe the shell and must change together.
 */
#include "home/workspace_opener.h"

#include "config/tarvo_config.h"
#include "home/home_moves.h"
#include "home/home_presenter.h"
#include "native/notifications/notification_service.h"
#include "native/signin/session_bridge.h"

#include <QCoreApplication>
#include <QPointer>
#include <qcorotimer.h>

namespace tarvo {

namespace {

// Used in coroutines: GCC 12 miscompiles string literals in coroutine frames.
QString kOpening() {
    return QCoreApplication::translate("tarvo::WorkspaceOpener", "Opening ");
}
const QString kEllipsis = QStringLiteral("…");

// "" and "/" pick the caller's default.
bool isBlankPath(const QString& path) {
    return path.isEmpty() || path == QLatin1String("/");
}

// A missing host counts as an empty one, so two requests without a host mean the same space.
bool sameHost(const std::optional<QString>& a, const std::optional<QString>& b) {
    return TarvoConfig::normalizeHost(a.value_or(QString())) ==
           TarvoConfig::normalizeHost(b.value_or(QString()));
}

} // namespace

// The home, presenter and notification objects are kept by reference and must outlive the opener.
WorkspaceOpener::WorkspaceOpener(HomeMoves& home, HomePresenter& presenter,
                                 NotificationService& notifications, Hooks hooks, QObject* parent)
    : QObject(parent)
    , home_(home)
    , presenter_(presenter)
    , notifications_(notifications)
    , hooks_(std::move(hooks)) {}

// An explicit, non-empty host wins over the selected space's host. The declared default path
// "/~general" is not blank, so calling open() without arguments goes to that channel and not to
// the space's home path.
void WorkspaceOpener::open(const QString& rawPath, std::optional<QString> handoffCode,
                           std::optional<QString> workspaceHost) {
    const OnboardingState& state = home_.onboarding();
    std::optional<QString> host;
    if (workspaceHost && !workspaceHost->isEmpty())
        host = workspaceHost;
    else if (state.selectedWorkspace)
        host = state.selectedWorkspace->host;

    QString path = rawPath;
    if (isBlankPath(path)) {
        if (state.selectedWorkspace)
            path = state.selectedWorkspace->homePath;
        else
            path = state.lastWorkspacePath.isEmpty() ? QStringLiteral("/~general")
                                                     : state.lastWorkspacePath;
    }
    // Tested after the defaults are filled in, so a saved last path or home path is held to the
    // same rule as one passed in.
    if (SessionBridge::isAuthApiPath(path)) {
        qWarning().noquote() << QStringLiteral("Refused to open a sign-in endpoint: ") + path;
        path = QStringLiteral("/~general");
    }

    // One shell at a time: the open space is navigated, another space replaces it.
    if (open_) {
        // The same space keeps its shell and only moves to the new path; changed() is not emitted,
        // since the open state stays as it was.
        if (sameHost(host, openHost_)) {
            presenter_.showWorkspacePath(path, std::move(handoffCode));
            return;
        }
        // Closing can call back into onClosed(), which reads this flag to skip the `left` hook.
        // The flag covers only a close reported before closeWorkspace() returns. onClosed() also
        // clears open_ and openHost_, which is why both are set after this block.
        replacing_ = true;
        presenter_.closeWorkspace();
        replacing_ = false;
    }
    open_ = true;
    openHost_ = host;
    presenter_.pushWorkspace(pageConfig(path, std::move(handoffCode), host));
    Q_EMIT changed();
}

// The page may outlive the opener, so each callback tests `self` before it touches a member
// through `this`.
WorkspacePageConfig WorkspaceOpener::pageConfig(const QString& path,
                                                std::optional<QString> handoffCode,
                                                std::optional<QString> host) {
    const OnboardingState& state = home_.onboarding();
    // The name in the "Session ready" line is the one at the time the page opened.
    const QString spaceName = state.selectedWorkspace ? state.selectedWorkspace->name
                                                      : host.value_or(QStringLiteral("chat"));
    QPointer<WorkspaceOpener> self(this);
    WorkspacePageConfig config;
    config.initialPath = path;
    config.handoffCode = std::move(handoffCode);
    config.workspaceHost = host;
    config.onSwitchSpace = [this, self] {
        if (!self)
            return;
        // The page is closed before the picker is pushed; in the other order the picker would be
        // on top and be closed instead.
        presenter_.closeTopPage();
        openPicker();
    };
    config.onSessionResolved = [this, self, spaceName](bool healthy, const QString& email) {
        if (self)
            onSessionResolved(healthy, email, spaceName);
    };
    config.onPathChanged = [this, self](const QString& changedPath) {
        if (self)
            home_.commitOnboarding(home_.onboarding().copyWith({.lastWorkspacePath = changedPath}));
    };
    config.onGoHome = [this, self] {
        if (!self)
            return;
        // The page stays as it is, draft and all, under the home screen.
        presenter_.parkWorkspace();
        // Parking leaves open_ and openHost_ alone, which is what lets openSelected() bring the
        // page back. The hook runs only if the state could be committed.
        if (home_.commitOnboarding(home_.onboarding().copyWith({.completedWorkspaceOpen = true})) &&
            hooks_.left)
            hooks_.left();
    };
    config.onClosed = [this, self] {
        if (self)
            onClosed();
    };
    config.onOpenSettings = [this, self] {
        if (self && hooks_.openSettings)
            hooks_.openSettings();
    };
    config.onShowShortcuts = [this, self] {
        if (self && hooks_.showShortcuts)
            hooks_.showShortcuts();
    };
    return config;
}

void WorkspaceOpener::onSessionResolved(bool healthy, const QString& email,
                                        const QString& spaceName) {
    OnboardingState::Changes changes;
    changes.sessionHealthy = healthy;
    // An empty email leaves the saved one in place, and an unhealthy session does not take back a
    // completed sign-in.
    if (!email.isEmpty())
        changes.userEmail = email;
    if (healthy)
        changes.completedGoogleSignIn = true;
    if (!home_.commitOnboarding(home_.onboarding().copyWith(changes)))
        return;
    home_.setStatus(healthy ? tr("Session ready · ") + spaceName
                            : tr("Needs sign-in — use the login button if stuck"));
    if (healthy) {
        // The identity is taken after the commit so that it is built from the state just saved,
        // and both push calls get the same one.
        const auto id = home_.onboarding().pushIdentity(email);
        notifications_.syncPushToken(id);
        notifications_.installPushHandlers(id);
    }
}

void WorkspaceOpener::onClosed() {
    // Cleared before the hook runs, so code called from it already sees isOpen() as false.
    open_ = false;
    openHost_.reset();
    // A shell replaced by another space was not left: no prompt then.
    const bool left = !replacing_;
    if (home_.commitOnboarding(home_.onboarding().copyWith({.completedWorkspaceOpen = true})) &&
        left && hooks_.left)
        hooks_.left();
}

void WorkspaceOpener::openPicker() {
    const OnboardingState& state = home_.onboarding();
    QPointer<WorkspaceOpener> self(this);
    PickerConfig config;
    if (!state.userEmail.isEmpty())
        config.email = state.userEmail;
    if (state.selectedWorkspace)
        config.selectedId = state.selectedWorkspace->id;
    config.onSelect = [this, self](const WorkspaceTarget& target) {
        if (!self)
            return;
        // The picker goes first, so the space is not opened underneath it. The returned task may
        // be dropped: a QCoro task starts at once and runs on without being awaited.
        presenter_.closeTopPage();
        selectAndOpen(target);
    };
    presenter_.pushPicker(config);
}

// `target` is taken by value because the coroutine can be suspended and go on after the caller's
// object is gone.
QCoro::Task<> WorkspaceOpener::selectAndOpen(WorkspaceTarget target) {
    QPointer<WorkspaceOpener> self(this);
    // The path is saved together with the selection; otherwise the last path of the previous space
    // would stay beside the new one.
    if (!home_.commitOnboarding(home_.onboarding().copyWith(
            {.lastWorkspacePath = target.homePath, .selectedWorkspace = target})))
        co_return;
    home_.setStatus(kOpening() + target.name + kEllipsis);
    if (open_ && presenter_.canPop()) {
        presenter_.closeTopPage();
        // The event loop runs during these 80 ms and may destroy the opener, so `self` is tested
        // again before any member is used.
        co_await QCoro::sleepFor(std::chrono::milliseconds(80));
        if (!self)
            co_return;
    }
    open(target.homePath, std::nullopt, target.host);
}

void WorkspaceOpener::openSelected(std::optional<QString> handoffCode,
                                   std::optional<QString> pathOverride) {
    const OnboardingState& state = home_.onboarding();
    if (!state.selectedWorkspace) {
        openPicker();
        return;
    }
    const WorkspaceTarget target = *state.selectedWorkspace;
    // The page left with Go › Home comes back as it was.
    if (open_ && !pathOverride && !handoffCode && sameHost(target.host, openHost_) &&
        presenter_.resumeWorkspace())
        return;
    // An override wins, then the last path if it fits the kind of space, then the home path. With
    // "/me/notes" saved and a space that is not private selected, pathMatchesSpace() says no and
    // the home path is used.
    QString path = target.homePath;
    if (pathOverride)
        path = *pathOverride;
    else if (!state.lastWorkspacePath.isEmpty() &&
             pathMatchesSpace(state.lastWorkspacePath, target))
        path = state.lastWorkspacePath;
    open(path, std::move(handoffCode), target.host);
}

void WorkspaceOpener::closeAll() {
    if (!open_)
        return;
    // If this reports the close through onClosed(), the `left` hook runs as for any other close,
    // because replacing_ is not set.
    presenter_.popToFirst();
    open_ = false;
    openHost_.reset();
}

// "/talk" fits both kinds of space. "/me" must stand alone or be followed by a slash, so "/menu"
// does not pass for a private path.
bool WorkspaceOpener::pathMatchesSpace(const QString& path, const WorkspaceTarget& target) {
    if (target.kind == WorkspaceKind::Private) {
        return path == QLatin1String("/me") || path.startsWith(QLatin1String("/me/")) ||
               path.startsWith(QLatin1String("/talk"));
    }
    return path.startsWith(QLatin1String("/~")) || path.startsWith(QLatin1String("/tarvo")) ||
           path.startsWith(QLatin1String("/timeline")) || path.startsWith(QLatin1String("/talk"));
}

} // namespace tarvo
