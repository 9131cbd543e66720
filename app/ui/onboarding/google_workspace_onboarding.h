#pragma once

#include "ui/onboarding/onboarding_state.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <qcorotask.h>

class QLabel;
class QPushButton;

namespace tarvo {

class DaypartController;
class ElidedHostButton;
namespace platform {
class PreferenceStore;
}

// The four onboarding steps a new user sees until they have signed in.
class GoogleWorkspaceOnboarding : public QWidget {
    Q_OBJECT
public:
    struct Config {
        OnboardingState state;
        std::function<QCoro::Task<>()> onContinueWithGoogle;
        std::function<void()> onOpenWorkspace;
        std::function<void(const OnboardingState&)> onComplete;
        std::function<void()> onOpenNotificationSettings;
        platform::PreferenceStore* store = nullptr;
    };
    static constexpr int stepCount = 4;

    GoogleWorkspaceOnboarding(Config config, DaypartController* daypart, QWidget* parent = nullptr);

    void setState(const OnboardingState& state) { config_.state = state; }
    int step() const { return step_; }
    bool busy() const { return busy_; }
    QCoro::Task<> next();
    void skipToSignIn();

protected:
    // Enter presses the focused button, or "Next" when no button has the focus.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void render();

    Config config_;
    QPointer<DaypartController> daypart_;
    int step_ = 0;
    bool busy_ = false;
    QLabel* counter_;
    QWidget* progress_;
    QLabel* icon_;
    QLabel* title_;
    QLabel* body_;
    QLabel* note_;
    QPushButton* primary_;
    ElidedHostButton* secondary_;
};

} // namespace tarvo
