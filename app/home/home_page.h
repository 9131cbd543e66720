#pragma once

#include "home/home_controller.h"
#include "home/home_presenter.h"
#include "ui/workspace/workspace_shell_services.h"

#include <QPointer>
#include <QWidget>

class QMessageBox;
class QVBoxLayout;

namespace tarvo {

class DaypartController;
struct TarvoPalette;
class GoogleWorkspaceOnboarding;
class Navigator;

// The home screen: shows what the controller decides (onboarding, welcome or signed-in home) and
// opens its pages on the navigator.
class HomePage : public QWidget, public HomePresenter {
    Q_OBJECT
public:
    HomePage(HomeServices services, Navigator* navigator, DaypartController* daypart,
             QWidget* updateBanner = nullptr, QWidget* parent = nullptr);
    ~HomePage() override;

    HomeController& controller() { return *controller_; }
    // Starts the bootstrap; called once the page is in place.
    void start();
    // What the workspace shell is opened with.
    void setWorkspaceShellServices(WorkspaceShellServices services) {
        shellServices_ = std::move(services);
    }

    // HomePresenter
    void pushWorkspace(const WorkspacePageConfig& config) override;
    void prepareWorkspace() override;
    void showWorkspacePath(const QString& path, std::optional<QString> handoffCode) override;
    void closeWorkspace() override;
    void parkWorkspace() override;
    bool resumeWorkspace() override;
    void pushPicker(const PickerConfig& config) override;
    void pushSettings(const QString& section) override;
    void pushNativeHub(bool focusHermes) override;
    bool canPop() const override;
    void closeTopPage() override;
    void popToFirst() override;
    QCoro::Task<std::optional<bool>> askNotificationPermission() override;
    void copyToClipboard(const QString& text) override;
    QCoro::Task<bool> confirmHermesHandoff(HermesHandoffReview review) override;
    QCoro::Task<> showEscalationInbox(QList<EscalationItem> items, EscalationAck onAck,
                                      EscalationAction onOpen) override;

    // Help > Keyboard Shortcuts (Ctrl+?): every key of the window.
    void showShortcuts() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    QMessageBox* notificationPrompt();
    // The open workspace page's place on the navigator; -1 when none is open.
    int workspaceIndex() const;

    QPointer<Navigator> navigator_;
    QPointer<DaypartController> daypart_;
    platform::PreferenceStore* store_;
    DesktopIntegration* desktop_;
    DoNotDisturb* doNotDisturb_;
    std::unique_ptr<HomeController> controller_;
    QVBoxLayout* layout_;
    QWidget* current_ = nullptr;
    QPointer<GoogleWorkspaceOnboarding> onboarding_;
    bool rebuildQueued_ = false;
    bool homeMarked_ = false;
    WorkspaceShellServices shellServices_;
};

} // namespace tarvo
