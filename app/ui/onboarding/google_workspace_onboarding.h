#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <qcorotask.h>

class QLabel;
class QPushButton;

namespace tarvo {

class DaypartController;
class ElidedHostButton;

// The four onboarding steps a new user sees until they have signed in.
class GoogleWorkspaceOnboarding : public QWidget {
    Q_OBJECT
public:
    struct Config {
        std::function<QCoro::Task<>()> onContinueWithGoogle;
        std::function<void()> onOpenWorkspace;
        std::function<void()> onOpenNotificationSettings;
    };
    static constexpr int stepCount = 4;

    GoogleWorkspaceOnboarding(Config config, DaypartController* daypart, QWidget* parent = nullptr);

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
