#pragma once

#include "ui/workspace/workspace_page_config.h"
#include "ui/workspace/workspace_shell_services.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <qcorotask.h>

namespace tarvo {

class WebView;

// The shell page's session: whether it is probed and healthy, the sign-in banner, the native
// sign-in and its browser road, and the hand-off codes this app made for the page.
class ShellSignIn : public QObject {
    Q_OBJECT
public:
    static constexpr int kProbeTimeoutMs = 15000;

    // `config` and `services` belong to `page` and outlive this (its native sign-in is set);
    // `refresh` redraws the page.
    ShellSignIn(const WorkspacePageConfig& config, const WorkspaceShellServices& services,
                QWidget* page, std::function<void()> refresh);
    ~ShellSignIn() override;

    void setView(WebView* view) { view_ = view; }

    // The "Sign in" of the banner and the signed-out pane: signs in, or, while a browser sign-in
    // is in flight, opens its page again.
    void signIn();
    QCoro::Task<> nativeGoogleThenReload();
    // Asks the page whether its session is signed in, once per session.
    QCoro::Task<> probe();
    // A new session starts with this code: its page may load, and it is probed afresh.
    void startSession(const QString& handoffCode);
    void allowHandoff(const QString& code);
    // The workspace sent the page to a sign-in; `ownLogin`: its own login page, so the session
    // is not healthy.
    void sentToSignIn(bool ownLogin);

    const QStringList& handoffCodes() const { return handoffCodes_; }
    bool sessionProbed() const { return probed_; }
    bool sessionHealthy() const { return healthy_; }
    bool needsSignIn() const { return needsSignIn_; }
    bool signingIn() const { return signingIn_; }
    bool waitingForBrowser() const { return waitingForBrowser_; }
    // The signed-out pane says it already, with its own button.
    bool bannerShown(bool signedOut) const { return needsSignIn_ && !healthy_ && !signedOut; }

private:
    QString host() const;

    const WorkspacePageConfig& config_;
    const WorkspaceShellServices& services_;
    QWidget* page_;
    std::function<void()> refresh_;
    WebView* view_ = nullptr;
    // Codes of sign-ins this app made for this shell: the only hand-off pages it may load.
    QStringList handoffCodes_;
    bool probed_ = false;
    bool healthy_ = false;
    // The probe raises the banner once; later probes leave it down.
    bool promptShown_ = false;
    bool needsSignIn_ = false;
    bool signingIn_ = false;
    bool waitingForBrowser_ = false;
};

} // namespace tarvo
