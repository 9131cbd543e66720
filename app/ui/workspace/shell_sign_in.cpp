/*
 * Tracks the session of the shell's page and runs its sign-in. probe() runs a script in the page
 * and turns the answer into the health and banner flags. signIn() reopens a browser login that is
 * still running or hands over to nativeGoogleThenReload(), which tries the native sign-in first
 * and the browser when that reports an error. A native result loads a redeem page and clears
 * probed_, so the next probe() asks again. Both coroutines check a QPointer after waiting, since
 * this object can be destroyed meanwhile.
 */
#include "shell_sign_in.h"

#include "config/tarvo_config.h"
#include "native/signin/native_login_gate.h"
#include "native/signin/oauth_browser.h"
#include "native/signin/session_bridge.h"
#include "theme/tarvo_snack.h"
#include "ui/workspace/session_probe.h"
#include "ui/workspace/web_view.h"
#include "ui/workspace/workspace_shell_paths.h"

#include <QDebug>
#include <QPointer>

namespace tarvo {

namespace {

// Used in coroutines: GCC 12 miscompiles string literals in coroutine frames.
const QString kHttps = QStringLiteral("https://");

QString alreadyOpenText() {
    return ShellSignIn::tr(
        "Sign-in is already open in the browser — finish it there, or open it again.");
}

QString browserFailedText() {
    return ShellSignIn::tr("Could not open the browser to sign in.");
}

QString browserSignInText() {
    return ShellSignIn::tr("Opening Google in the browser — come back here after it finishes.");
}

} // namespace

ShellSignIn::ShellSignIn(const WorkspacePageConfig& config, const WorkspaceShellServices& services,
                         QWidget* page, std::function<void()> refresh)
    : config_(config)
    , services_(services)
    , page_(page)
    , refresh_(std::move(refresh)) {
    if (const QString code = config_.handoffCode.value_or(QString()).trimmed(); !code.isEmpty())
        handoffCodes_ << code;
}

ShellSignIn::~ShellSignIn() = default;

void ShellSignIn::startSession(const QString& handoffCode) {
    handoffCodes_ << handoffCode;
    // A new session: probe it again once its page is in.
    probed_ = false;
    needsSignIn_ = false;
    waitingForBrowser_ = false;
}

void ShellSignIn::allowHandoff(const QString& code) {
    handoffCodes_ << code;
}

void ShellSignIn::sentToSignIn(bool ownLogin) {
    needsSignIn_ = true;
    // After any other sign-in page the last known health stays, so a session that was healthy
    // still shows no banner.
    if (ownLogin)
        healthy_ = false;
}

QCoro::Task<> ShellSignIn::probe() {
    if (probed_ || !view_)
        co_return;
    // Set before the wait, so a second call while the script runs returns at once.
    probed_ = true;
    const QPointer<ShellSignIn> self(this);
    const QString script = shell::sessionProbeScript();
    const std::optional<QString> answer = co_await view_->runAsyncScript(script, kProbeTimeoutMs);
    if (!self)
        co_return;
    // No answer is reported as not healthy, but healthy_ and the banner flags stay as they were,
    // and probed_ keeps probe() from trying again until it is cleared.
    if (!answer) {
        if (config_.onSessionResolved)
            config_.onSessionResolved(false, {});
        co_return;
    }
    const shell::SessionProbeOutcome outcome =
        shell::parseSessionProbe(SessionBridge::unwrapJsString(*answer));
    healthy_ = outcome.healthy;
    if (outcome.healthy)
        waitingForBrowser_ = false;
    if (config_.onSessionResolved)
        config_.onSessionResolved(outcome.healthy, outcome.email);
    // The callback may have destroyed this object, so it is checked again before any member is
    // used.
    if (!self)
        co_return;
    if (!outcome.healthy && !promptShown_) {
        promptShown_ = true;
        needsSignIn_ = true;
    }
    refresh_();
}

void ShellSignIn::signIn() {
    // The flag alone is not enough: once the gate has nothing in flight, a fresh sign-in starts
    // instead.
    if (waitingForBrowser_ && services_.gate && services_.gate->inFlight()) {
        // The browser sign-in is still running (perhaps its tab was closed): open it again.
        const bool opened =
            services_.launcher &&
            OAuthBrowser(*services_.launcher, *services_.gate).reopenSystemLogin(host());
        TarvoSnack::show(page_,
                         opened ? tr("Opened the sign-in page in the browser again.")
                                : browserFailedText(),
                         services_.daypart);
        return;
    }
    nativeGoogleThenReload();
}

QString ShellSignIn::host() const {
    const QString host = config_.workspaceHost.value_or(QString()).trimmed();
    return host.isEmpty() ? QUrl(TarvoConfig::workspaceUrl()).host() : host;
}

QCoro::Task<> ShellSignIn::nativeGoogleThenReload() {
    // One sign-in at a time: a second call during the wait ends here.
    if (signingIn_)
        co_return;
    signingIn_ = true;
    const QPointer<ShellSignIn> self(this);
    const QString host = this->host();
    const QString hint = shell::tenantHint(host);
    const QString callback = shell::callbackPath(config_.initialPath);
    const GoogleNativeAuthOutcome outcome = co_await services_.nativeSignIn(callback, hint, host);
    if (!self)
        co_return;
    // With neither a result nor an error, nothing is shown and only signingIn_ is reset.
    if (outcome.result) {
        if (view_) {
            // Listed before the load starts, since the shell may load only hand-off pages whose
            // codes are here.
            handoffCodes_ << outcome.result->code.trimmed();
            view_->load(SessionBridge::handoffRedeemUri(outcome.result->callbackPath,
                                                        outcome.result->code, kHttps + host));
        }
        probed_ = false;
        needsSignIn_ = false;
        refresh_();
    } else if (!outcome.error.isEmpty()) {
        // The browser road. A sign-in already in flight is waited for, not refused in silence.
        const bool inFlight = services_.gate && services_.gate->inFlight();
        // The order matters: with a sign-in in flight, or without a launcher or gate, the browser
        // is not opened and neither pointer is dereferenced.
        const bool opened =
            !inFlight && services_.launcher && services_.gate &&
            OAuthBrowser(*services_.launcher, *services_.gate).openSystemLogin(host);
        if (opened || inFlight) {
            waitingForBrowser_ = true;
            TarvoSnack::show(page_, opened ? browserSignInText() : alreadyOpenText(),
                             services_.daypart);
        } else {
            qWarning().noquote() << "Browser sign-in could not open the login page";
            TarvoSnack::show(page_, browserFailedText(), services_.daypart);
        }
        refresh_();
    }
    signingIn_ = false;
}

} // namespace tarvo
