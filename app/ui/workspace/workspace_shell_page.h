#pragma once

#include "base/clock.h"
#include "ui/nugget/nugget_stage.h"
#include "ui/nugget/tarvo_nugget.h"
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
class ShellErrorPane;
class ShellSignInBanner;
class WindowDragRegion;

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
    // Commands of the menus, the native menu channel and the page.
    void navigatePath(const QString& path);
    void reload();
    void openExternal();
    QCoro::Task<> nativeGoogleThenReload();
    // The "Sign in" of the banner and the signed-out pane: signs in, or, while a browser sign-in
    // is in flight, opens its page again.
    void signIn();
    void share();
    void shareFromBridge(const QString& message);
    QCoro::Task<> briefOnDevice();
    void onNativeNugget(const QString& message);
    void onNativeHaptic(const QString& gesture);
    // Where the share sheet points, in window coordinates.
    QRect shareOrigin() const;
    void openFind();
    void toggleDownloads();
    void showDownloads();
    void showInFolder(const QString& path);

    // State, read by tests and the update monitor.
    WebView* webView() const { return view_.get(); }
    QWidget* updateBannerSlot() const { return updateBannerSlot_; }
    QMenuBar* menuBar() const { return menuBar_; }
    const std::optional<QUrl>& currentUri() const { return currentUri_; }
    const std::optional<QString>& pageTitle() const { return pageTitle_; }
    bool loading() const { return loading_; }
    bool firstLoadDone() const { return firstLoadDone_; }
    const std::optional<QString>& loadError() const { return loadError_; }
    bool sessionProbed() const { return sessionProbed_; }
    bool sessionHealthy() const { return sessionHealthy_; }
    bool needsSignIn() const { return needsSignIn_; }
    bool signingIn() const { return signingIn_; }
    const std::optional<TarvoNugget>& nugget() const { return nugget_; }
    bool signInBannerShown() const;
    // The workspace sent the page to its sign-in: the signed-out pane stands in for the page.
    bool signedOut() const { return signedOut_; }
    bool waitingForBrowserSignIn() const { return waitingForBrowser_; }
    // The page that failed to load, which Retry loads again.
    const std::optional<QUrl>& failedUri() const { return failedUri_; }
    bool errorPaneShown() const;
    // The page's renderer stopped again soon after it was reloaded: the crash pane stands in.
    bool crashPaneShown() const { return crashed_.has_value(); }
    // The failed load is waiting to be tried again by itself.
    bool retryArmed() const;
    bool loadingCoverShown() const;
    NuggetStage* nuggetStage() const { return stage_; }
    FindBar* findBar() const { return findBar_; }
    DownloadsPanel* downloadsPanel() const { return downloadsPanel_; }
    // The page the shell loaded first.
    const QUrl& startUri() const { return startUri_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WebView::NavigationDecision decideNavigation(const WebView::NavigationRequest& request);
    void handlePageStarted();
    void handlePageFinished(const QUrl& url);
    void handleLoadError(const QUrl& url, const QString& description);
    void handleRendererGone(WebView::RendererEnd end, int exitCode);
    QUrl crashReloadUri() const;
    void retryFailedLoad();
    void showSignedOut();
    QString signInHost() const;
    QCoro::Task<> probeSessionAndChannels();
    void markNativeChrome();
    void launchExternally(const QUrl& url);
    QCoro::Task<> shareDetails(QString text, QString subject, std::optional<QUrl> uri);
    void setNugget(std::optional<TarvoNugget> nugget);
    void buildChrome();
    void refresh();
    void placeOverlays();
    void watchDownloads();

    WorkspacePageConfig config_;
    WorkspaceShellServices services_;
    std::unique_ptr<GoogleNativeAuth> googleAuth_;
    std::unique_ptr<HapticFeedback> ownHaptics_;
    const Clock ownClock_;
    std::unique_ptr<RendererCrashGuard> crashGuard_;
    std::unique_ptr<LoadRetry> retry_;

    std::unique_ptr<WebView> view_;
    QUrl startUri_;
    std::optional<QUrl> currentUri_;
    std::optional<QString> pageTitle_;
    bool loading_ = true;
    // Any load of the page, not only the first, is under way.
    bool pageLoading_ = false;
    bool firstLoadDone_ = false;
    bool pageMarked_ = false;
    std::optional<QString> loadError_;
    bool sessionProbed_ = false;
    bool sessionHealthy_ = false;
    bool loginPromptShown_ = false;
    bool needsSignIn_ = false;
    bool signingIn_ = false;
    bool signedOut_ = false;
    bool waitingForBrowser_ = false;
    // Codes of sign-ins this app made for this shell: the only hand-off pages it may load.
    QStringList handoffCodes_;
    std::optional<QUrl> failedUri_;
    struct Crash {
        WebView::RendererEnd end;
        int exitCode = 0;
        QUrl uri; // where the page was, which Reload loads afresh
    };
    std::optional<Crash> crashed_;
    std::optional<TarvoNugget> nugget_;

    QMenuBar* menuBar_ = nullptr;
    QWidget* updateBannerSlot_ = nullptr;
    ShellSignInBanner* banner_ = nullptr;
    QStackedLayout* mainStack_ = nullptr;
    QWidget* pageArea_ = nullptr;
    QStackedLayout* pageStack_ = nullptr;
    ShellErrorPane* errorPane_ = nullptr;
    QWidget* loadingCover_ = nullptr;
    WindowDragRegion* dragRegion_ = nullptr;
    QWidget* stageHolder_ = nullptr;
    QPointer<NuggetStage> stage_;
    FindBar* findBar_ = nullptr;
    DownloadsPanel* downloadsPanel_ = nullptr;
};

} // namespace tarvo
