#pragma once

#include "home/home_moves.h"
#include "home/home_presenter.h"
#include "native/escalations/escalation_repository.h"
#include "native/hermes/hermes_bridge.h"
#include "native/native_capabilities.h"
#include "native/notifications/notification_service.h"
#include "native/signin/google_native_auth.h"
#include "ui/onboarding/onboarding_state.h"
#include "workspace/workspace_catalog.h"

#include <QObject>
#include <QUrl>
#include <memory>
#include <optional>

namespace tarvo::platform {
class PreferenceStore;
class UrlLauncher;
class LinkListener;
class DeviceInfo;
} // namespace tarvo::platform

namespace tarvo {

class AppUpdateMonitor;
class Clock;
class EscalationWatch;
class DesktopIntegration;
class DoNotDisturb;
class LinkRouter;
class NotificationPrompts;
class NativeLoginGate;
class SignInFlow;
class WorkspaceOpener;

// What the controller works with. Platform services, the gate and the clock are borrowed and
// must be given; the rest it owns.
struct HomeServices {
    platform::PreferenceStore* preferences = nullptr;
    platform::UrlLauncher* launcher = nullptr;
    platform::LinkListener* links = nullptr;
    platform::DeviceInfo* device = nullptr;
    AppUpdateMonitor* updates = nullptr;
    NativeLoginGate* gate = nullptr;
    const Clock* clock = nullptr;
    // Tray and login settings; none on a run without a desktop.
    DesktopIntegration* desktop = nullptr;
    // Borrowed, for the settings page; may be none.
    DoNotDisturb* doNotDisturb = nullptr;
    std::unique_ptr<NotificationService> notifications;
    std::unique_ptr<GoogleNativeAuth> googleAuth;
    std::unique_ptr<HermesBridge> hermes;
    std::unique_ptr<EscalationRepository> escalations;
    // The tenant catalogue that names a space a sign-in opens; none: named by its host.
    std::unique_ptr<WorkspaceCatalog> catalog;
};

// The home controller: restores the user's state, decides what they see, and opens the picker
// and the workspace. Links go through its router and sign-in through its flow; screens get
// values and actions from it through the presenter.
class HomeController : public QObject, public HomeMoves {
    Q_OBJECT
public:
    enum class Screen { Onboarding, Welcome, SignedInHome, SigningIn };

    HomeController(HomeServices services, HomePresenter& presenter, QObject* parent = nullptr);
    ~HomeController() override;

    // State the screens read.
    const OnboardingState& onboarding() const override { return onboarding_; }
    const std::optional<NativeCapabilities>& capabilities() const { return capabilities_; }
    const std::optional<HermesBridgeStatus>& hermesStatus() const { return hermesStatus_; }
    HermesBridge* hermes() const { return services_.hermes.get(); }
    platform::UrlLauncher* launcher() const { return services_.launcher; }
    const Clock* clock() const { return services_.clock; }
    const std::optional<QString>& status() const { return status_; }
    bool bootstrapFinished() const { return bootstrapFinished_; }
    // A browser sign-in this app started is still running.
    bool signInWaiting() const { return signInWaiting_; }
    Screen screen() const;

    // Where the screens' actions go: the workspace, the sign-in, and links and alert payloads.
    WorkspaceOpener& workspaces() const { return *workspaces_; }
    SignInFlow& signIn() const { return *signIn_; }
    LinkRouter& links() const { return *router_; }

    // Operations.
    QCoro::Task<> bootstrap();
    void openWorkspace(const QString& path = QStringLiteral("/~general"),
                       std::optional<QString> handoffCode = std::nullopt,
                       std::optional<QString> workspaceHost = std::nullopt) override;
    void openWorkspacePicker() override;
    void openSelectedSpace(std::optional<QString> handoffCode = std::nullopt) override;
    QCoro::Task<> maybePromptNotifications();
    QCoro::Task<std::optional<QString>> maybeShowEscalationInbox() override;
    void prepareWorkspace() override { presenter_.prepareWorkspace(); }
    // The escalations sheet on demand (the tray's "Escalations"): fetched now, no alert.
    QCoro::Task<> openEscalations();
    // The signed-in user's escalations waiting, as last fetched and acknowledged here.
    int escalationCount() const;
    // "Enable notifications": asks, and on a yes starts push; the answer.
    QCoro::Task<bool> requestNotificationPermission();
    // The hub's notifications action: initialises, asks, and raises the test alert when granted.
    QCoro::Task<bool> enableHubNotifications();
    // The hub's own probe: home keeps the newest status.
    void setHermesStatus(const HermesBridgeStatus& status);
    QString notificationProblem() const;
    void openNativeHub(bool focusHermes = false) override;
    void applyDeveloperMode();
    QCoro::Task<> openHermes();
    void openExternal(const QUrl& uri);
    void copyWorkspaceUrl();
    void toggleDeveloperMode();
    // The app came back to the front.
    void resume();

    // Applies `changes` to the current state and saves it (screens ask for their changes this
    // way, never by handing back a copy); false, and nothing changed, when it was not saved.
    bool changeOnboarding(const OnboardingState::Changes& changes);
    // Puts `state` in place without saving it (a state saved elsewhere, in tests).
    void assignOnboarding(const OnboardingState& state);
    // The title of the summary alert for `count` escalations.
    static QString escalationTitle(int count);

    // HomeMoves
    bool commitOnboarding(const OnboardingState& state) override;
    void setStatus(std::optional<QString> status) override;
    void setPendingHandoff(const HermesHandoffV1& handoff) override;
    void openInstaller() override;
    void setSignInWaiting(bool waiting) override;

Q_SIGNALS:
    void changed();
    void escalationCountChanged(int count);

private:
    QCoro::Task<> reviewLinkHandoff(HermesHandoffV1 handoff);

    HomeServices services_;
    HomePresenter& presenter_;
    std::unique_ptr<SignInFlow> signIn_;
    std::unique_ptr<LinkRouter> router_;
    std::unique_ptr<EscalationWatch> watch_;
    std::unique_ptr<NotificationPrompts> prompts_;
    std::unique_ptr<WorkspaceOpener> workspaces_;
    OnboardingState onboarding_;
    std::optional<NativeCapabilities> capabilities_;
    std::optional<HermesBridgeStatus> hermesStatus_;
    bool reviewingHandoff_ = false;
    std::optional<QString> status_;
    bool autoOpened_ = false;
    bool launchRouted_ = false;
    bool bootstrapFinished_ = false;
    // The settings file could not be read: not a first launch, so no walkthrough.
    bool settingsUnreadable_ = false;
    bool signInWaiting_ = false;
    std::optional<bool> pendingHub_;
};

} // namespace tarvo
