#pragma once

#include "base/clock.h"
#include "ui/nugget/nugget_stage.h"
#include "ui/nugget/tarvo_nugget.h"
#include "ui/workspace/shell_downloads.h"
#include "ui/workspace/shell_nugget_holder.h"
#include "ui/workspace/shell_page_area.h"
#include "ui/workspace/shell_page_state.h"
#include "ui/workspace/shell_sign_in.h"
#include "ui/workspace/web_view.h"
#include "ui/workspace/workspace_page_config.h"
#include "ui/workspace/workspace_shell_services.h"

#include <QPointer>
#include <QRect>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <optional>

class QMenuBar;
class QStackedLayout;
class QVBoxLayout;

namespace tarvo {

class DownloadsPanel;
class FindBar;
class GoogleNativeAuth;
class HapticFeedback;
class LoadRetry;
class RendererCrashGuard;
class ShellNavigationHandler;
class ShellSignInBanner;

// The page that hosts the workspace web app: where it starts, which navigations stay inside,
// whether its session is signed in, and the native chrome around it.
class WorkspaceShellPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageTextLimit = 12000;
    // The brief's progress cannot be dismissed, so reading the page gives up after this.
    static constexpr int kPageTextTimeoutMs = 15000;
    static constexpr int kProbeTimeoutMs = 15000;

    WorkspaceShellPage(WorkspacePageConfig config, WorkspaceShellServices services,
                       QWidget* parent = nullptr);
    ~WorkspaceShellPage() override;

    // The page goes to `path` on this space, through the hand-off page when a code is given.
    void openPath(const QString& path, std::optional<QString> handoffCode);
    // Commands of the menus and the page.
    void navigatePath(const QString& path);
    void reload();
    void openExternal();
    QCoro::Task<> nativeGoogleThenReload() { return signIn_->nativeGoogleThenReload(); }
    // The "Sign in" of the banner and the signed-out pane: signs in, or, while a browser sign-in
    // is in flight, opens its page again.
    void signIn() { signIn_->signIn(); }
    void share();
    void shareFromBridge(const QString& message);
    QCoro::Task<> briefOnDevice();
    void onNativeNugget(const QString& message);
    void onNativeHaptic(const QString& gesture);
    // Where the share sheet points, in window coordinates.
    QRect shareOrigin() const;
    void openFind();
    void toggleDownloads() { pageArea_->downloads()->toggle(); }
    void showDownloads() { pageArea_->downloads()->show(); }
    static void showInFolder(const QString& path) { ShellDownloads::showInFolder(path); }

    // State, read by tests and the update monitor.
    WebView* webView() const { return view_.get(); }
    QWidget* updateBannerSlot() const { return updateBannerSlot_; }
    QMenuBar* menuBar() const { return menuBar_; }
    const std::optional<QUrl>& currentUri() const { return currentUri_; }
    const std::optional<QString>& pageTitle() const { return pageTitle_; }
    bool loading() const { return state_.loading(); }
    bool firstLoadDone() const { return state_.firstLoadDone(); }
    std::optional<QString> loadError() const { return state_.loadError(); }
    bool sessionProbed() const { return signIn_->sessionProbed(); }
    bool sessionHealthy() const { return signIn_->sessionHealthy(); }
    bool needsSignIn() const { return signIn_->needsSignIn(); }
    bool signingIn() const { return signIn_->signingIn(); }
    const std::optional<TarvoNugget>& nugget() const { return nuggets_->nugget(); }
    bool signInBannerShown() const { return signIn_->bannerShown(state_.signedOut()); }
    // The workspace sent the page to its sign-in: the signed-out pane stands in for the page.
    bool signedOut() const { return state_.signedOut(); }
    bool waitingForBrowserSignIn() const { return signIn_->waitingForBrowser(); }
    // The page that failed to load, which Retry loads again.
    const std::optional<QUrl>& failedUri() const { return state_.failedUri(); }
    bool errorPaneShown() const {
        return !nugget() && (state_.pane() != ShellPageState::Pane::page || !view_);
    }
    // The page's renderer stopped again soon after it was reloaded: the crash pane stands in.
    bool crashPaneShown() const { return state_.crash() != nullptr; }
    // The failed load is waiting to be tried again by itself.
    bool retryArmed() const;
    bool loadingCoverShown() const { return !nugget() && state_.coverShown(); }
    NuggetStage* nuggetStage() const { return nuggets_->stage(); }
    FindBar* findBar() const { return findBar_; }
    DownloadsPanel* downloadsPanel() const { return pageArea_->downloads()->panel(); }
    // The page the shell loaded first.
    const QUrl& startUri() const { return startUri_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void handlePageStarted();
    void handlePageFinished(const QUrl& url);
    void handleLoadError(const QUrl& url, const QString& description);
    void handleRendererGone(WebView::RendererEnd end, int exitCode);
    QUrl crashReloadUri() const;
    void retryFailedLoad();
    void sendToSignIn(bool ownLogin, bool takesPage);
    void markNativeChrome();
    void listenToView();
    void buildChrome();
    void buildPageArea(QWidget* main);
    void refresh();

    WorkspacePageConfig config_;
    WorkspaceShellServices services_;
    std::unique_ptr<GoogleNativeAuth> googleAuth_;
    std::unique_ptr<HapticFeedback> ownHaptics_;
    const Clock ownClock_;
    std::unique_ptr<RendererCrashGuard> crashGuard_;
    std::unique_ptr<LoadRetry> retry_;

    std::unique_ptr<WebView> view_;
    std::unique_ptr<ShellSignIn> signIn_;
    std::unique_ptr<ShellNavigationHandler> navigation_;
    QUrl startUri_;
    std::optional<QUrl> currentUri_;
    std::optional<QString> pageTitle_;
    ShellPageState state_;

    QMenuBar* menuBar_ = nullptr;
    QWidget* updateBannerSlot_ = nullptr;
    ShellSignInBanner* banner_ = nullptr;
    QStackedLayout* mainStack_ = nullptr;
    ShellPageArea* pageArea_ = nullptr;
    ShellNuggetHolder* nuggets_ = nullptr;
    FindBar* findBar_ = nullptr;
};

} // namespace tarvo
