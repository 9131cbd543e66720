/*
 * Runs the sign-in from the button to the opened space. It goes either through the native sign-in,
 * whose result is awaited here, or through the system browser, whose result arrives later as a
 * completion link. Both roads meet in onAuthComplete, which stores the identity, lets a waiting
 * escalation replace the path and then opens a space or the picker. The gate links the browser
 * road's two halves: a link is accepted only if the gate still holds a started sign-in, and cancel
 * takes that away.
 */
#include "sign_in_flow.h"

#include "base/clock.h"
#include "config/tarvo_config.h"
#include "home/home_moves.h"
#include "native/signin/native_login_gate.h"
#include "native/signin/oauth_browser.h"
#include "native/signin/session_bridge.h"
#include "workspace/target_for_host.h"

#include <QCoreApplication>
#include <QPointer>

namespace tarvo {

namespace {

// Kept out of the coroutines: GCC 12 miscompiles string literals in coroutine frames.
const QString kGeneral = QStringLiteral("/~general");
// These texts are functions, not constants, so that each is translated when it is shown; a
// namespace-scope constant would be built before a translator could be installed. The context is
// spelled out to match the one tr() uses inside the class.
QString kContinuing() {
    return QCoreApplication::translate("tarvo::SignInFlow", "Continue with Google…");
}
QString kBrowserOpened() {
    return QCoreApplication::translate(
        "tarvo::SignInFlow", "Finish Google Workspace in the browser — we will bring you back.");
}
QString kBrowserRefused() {
    return QCoreApplication::translate("tarvo::SignInFlow", "Could not open Google sign-in");
}
QString kCancelled() {
    return QCoreApplication::translate("tarvo::SignInFlow", "Sign-in cancelled");
}
QString kSignedInAs() {
    return QCoreApplication::translate("tarvo::SignInFlow", "Signed in as ");
}
QString kNativeFailed() {
    return QCoreApplication::translate("tarvo::SignInFlow", "Native Google sign-in failed: ");
}
QString kFallingBack() {
    return QCoreApplication::translate(
        "tarvo::SignInFlow", "Native Google sign-in failed — falling back to system browser…");
}
QString kFallbackOpened() {
    return QCoreApplication::translate(
        "tarvo::SignInFlow", "Finish Google in the browser, then we will return you to the app.");
}
QString kFallbackRefused() {
    return QCoreApplication::translate("tarvo::SignInFlow", "Could not open sign-in");
}
QString kPlanting() {
    return QCoreApplication::translate("tarvo::SignInFlow",
                                       "Signed in — planting workspace session…");
}
QString kOpening() {
    return QCoreApplication::translate("tarvo::SignInFlow", "Signed in — opening workspace…");
}
const QString kHostIgnored = QStringLiteral("Sign-in completion: workspace host ignored: ");

// A bare "/" names no place within a space, so it counts as blank just like an empty path.
bool isBlankPath(const QString& path) {
    return path.isEmpty() || path == QLatin1String("/");
}

} // namespace

SignInFlow::SignInFlow(HomeMoves& home, Services services, QObject* parent)
    : QObject(parent)
    , home_(home)
    , services_(services) {}

QCoro::Task<> SignInFlow::continueWithGoogle() {
    QPointer<SignInFlow> self(this);
    home_.setStatus(kContinuing());
    OAuthBrowser browser(*services_.launcher, *services_.gate);
    // The sign-in finishes in the space the user is in.
    const auto& selected = home_.onboarding().selectedWorkspace;
    // Copied, not referenced: the fallback after the native attempt needs it again, and the
    // onboarding state may have changed by then.
    const QString signInHost = selected ? selected->host : QString();
    // Without a native client the browser is the only road. This coroutine then ends with the
    // sign-in still open, and the completion link carries it on.
    if (!services_.googleAuth->hasIosClientConfigured()) {
        const bool opened = browser.openSystemLogin(signInHost);
        home_.setStatus(opened ? kBrowserOpened() : kBrowserRefused());
        if (opened)
            home_.setSignInWaiting(true);
        co_return;
    }
    const QString tenant =
        selected && selected->slug ? *selected->slug : TarvoConfig::defaultOrgLabel();
    const QString lastPath = home_.onboarding().lastWorkspacePath;
    // The selected space's home comes first, then the last path visited, then the general channel.
    // With no space selected and a last path of "/~ops", the callback is "/~ops".
    const QString callback = selected              ? selected->homePath
                             : !lastPath.isEmpty() ? lastPath
                                                   : kGeneral;
    const QString host = selected ? selected->host : QUrl(TarvoConfig::workspaceUrl()).host();
    const GoogleNativeAuthOutcome outcome =
        co_await services_.googleAuth->signIn(callback, tenant, host);
    if (!self)
        co_return;
    // The outcome has three cases: no error with a result is a sign-in, no error without a result
    // is a cancellation, and an error leads to the browser below. A cancellation must not open the
    // browser, since the user has just declined.
    if (outcome.error.isEmpty()) {
        if (!outcome.result) {
            home_.setStatus(kCancelled());
            co_return;
        }
        const GoogleNativeAuthResult& r = *outcome.result;
        home_.setStatus(kSignedInAs() + r.email);
        co_await onAuthComplete(r.callbackPath, r.email, r.code, r.userId.value_or(QString()),
                                r.name.value_or(QString()), r.host);
        co_return;
    }
    qWarning().noquote() << kNativeFailed() + outcome.error;
    home_.setStatus(kFallingBack());
    const bool opened = browser.openSystemLogin(signInHost);
    home_.setStatus(opened ? kFallbackOpened() : kFallbackRefused());
    // The waiting state is set only if a browser really opened; otherwise the home screen would
    // wait for a completion that cannot come.
    if (opened)
        home_.setSignInWaiting(true);
}

// The parameters are taken by value because the frame lives on across the request, while the
// caller's strings may change or vanish. An empty host, an apex host or an absent catalogue gives
// an empty list without any request.
QCoro::Task<QList<WorkspaceTarget>> SignInFlow::spacesFor(QString host, QString email) {
    if (!services_.listSpaces || host.isEmpty() || TarvoConfig::isApexHost(host))
        co_return QList<WorkspaceTarget>{};
    std::optional<QString> who;
    if (!email.isEmpty())
        who = email;
    co_return co_await services_.listSpaces(who);
}

bool SignInFlow::reopenBrowser() {
    OAuthBrowser browser(*services_.launcher, *services_.gate);
    // Reads the selection as it is now; with none, an empty host is passed. Success leaves the
    // status line and the waiting state as they are.
    const auto& selected = home_.onboarding().selectedWorkspace;
    if (browser.reopenSystemLogin(selected ? selected->host : QString()))
        return true;
    home_.setStatus(tr("Could not open the browser"));
    return false;
}

void SignInFlow::cancel() {
    // Withdrawn at the gate first, so that a link arriving afterwards finds no started sign-in to
    // consume.
    services_.gate->cancelBrowserSignIn();
    home_.setSignInWaiting(false);
    home_.setStatus(kCancelled());
}

void SignInFlow::onCompletionLink(const TarvoDeepLinkAction& action) {
    // The window counts from the last accepted link: a second one 10 seconds later is ignored
    // silently, one after 30 seconds goes on to the gate. A refused link does not start the
    // window, so it cannot hold up the genuine one.
    const QDateTime now = services_.clock->now();
    if (lastCompletionAt_ && lastCompletionAt_->msecsTo(now) < 30000)
        return;
    // Only the completion of a sign-in this app started: any web page can send this link.
    if (!services_.gate->consumeBrowserSignIn()) {
        qWarning("Sign-in completion dropped: this app started no sign-in in the last 15 "
                 "minutes");
        home_.setStatus(tr("That sign-in link was not started from this app. Use "
                           "Continue with Google to sign in."));
        return;
    }
    lastCompletionAt_ = now;
    services_.gate->markComplete();
    // The task is not awaited. QCoro starts it at once and lets it finish on its own, and its
    // by-value parameters keep it independent of the action.
    onAuthComplete(action.path, action.email.value_or(QString()), action.code,
                   action.userId.value_or(QString()), action.name.value_or(QString()),
                   action.workspaceHost.value_or(QString()));
}

QCoro::Task<> SignInFlow::onAuthComplete(QString path, QString email, std::optional<QString> code,
                                         QString userId, QString name, QString workspaceHost) {
    QPointer<SignInFlow> self(this);
    // A completion without a usable path, or with one of the sign-in API's own, returns to where
    // the user last was: "/" becomes "/~ops" if that was stored, else "/~general".
    const QString lastPath = home_.onboarding().lastWorkspacePath;
    if (isBlankPath(path) || SessionBridge::isAuthApiPath(path))
        path = lastPath.isEmpty() ? kGeneral : lastPath;
    // The completion names the space to open; only one the app may show is taken, or any page
    // could have a foreign site shown inside the window with the page channels.
    if (!workspaceHost.trimmed().isEmpty() &&
        !TarvoConfig::isAllowedInAppHost(workspaceHost.trimmed())) {
        qWarning().noquote() << kHostIgnored + workspaceHost.trimmed();
        workspaceHost.clear();
    }
    // Blank fields are left out of the changes, so a completion that brings no name or address
    // does not write an empty one.
    OnboardingState::Changes changes;
    changes.completedGoogleSignIn = true;
    if (!email.trimmed().isEmpty())
        changes.userEmail = email.trimmed();
    if (!userId.trimmed().isEmpty())
        changes.userId = userId.trimmed();
    if (!name.trimmed().isEmpty())
        changes.userName = name.trimmed();
    changes.lastWorkspacePath = path;
    // Ends the waiting state before the commit, so it is cleared even when the commit fails and
    // the flow stops there.
    home_.setSignInWaiting(false);
    if (!home_.commitOnboarding(home_.onboarding().copyWith(changes)))
        co_return;
    const bool hasCode = code && !code->isEmpty();
    home_.setStatus(hasCode ? kPlanting() : kOpening());

    const QString host = workspaceHost.trimmed().toLower();
    // The inbox's request goes out first; the web engine gets ready while its answer travels,
    // and the space's name is looked up beside it.
    QCoro::Task<QList<WorkspaceTarget>> spaces = spacesFor(host, home_.onboarding().userEmail);
    QCoro::Task<std::optional<QString>> inbox = home_.maybeShowEscalationInbox();
    // With neither a named host nor a selected space the flow ends in the picker, so there is
    // nothing to prepare yet.
    if (!host.isEmpty() || home_.onboarding().selectedWorkspace)
        home_.prepareWorkspace();
    // Awaited before the catalogue because a chosen path must already be in place when the target
    // is built from it.
    const std::optional<QString> chosen = co_await inbox;
    if (!self)
        co_return;
    // "Open" on an escalation: the sign-in opens that place, with its code, and nothing else.
    if (chosen)
        path = *chosen;

    if (!host.isEmpty()) {
        const QList<WorkspaceTarget> known = co_await spaces;
        if (!self)
            co_return;
        // The target is first built from the host alone and then matched with the catalogue, so an
        // empty list still gives a space that can be opened. It is committed as the selection
        // before it is opened.
        const WorkspaceTarget target = namedFromCatalogue(targetForHost(host, path, true), known);
        if (!home_.commitOnboarding(home_.onboarding().copyWith({.selectedWorkspace = target})))
            co_return;
        home_.openWorkspace(path, code, host);
        co_return;
    }
    // No host was named, or it was ignored above. A selected space is then opened at the chosen
    // escalation's path, or through the usual way for selected spaces; without a selection the
    // user picks one.
    if (!home_.onboarding().selectedWorkspace)
        home_.openWorkspacePicker();
    else if (chosen)
        home_.openWorkspace(path, code, home_.onboarding().selectedWorkspace->host);
    else
        home_.openSelectedSpace(code);
}

} // namespace tarvo
