#pragma once

#include "ui/onboarding/onboarding_state.h"
#include "ui/sub_page.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <qcorotask.h>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tarvo {

class DaypartController;

// Notifications on or off, and which alerts the user wants. The page keeps no state of its own:
// it reads the owner's current state and asks the owner for each change.
class NotificationSettingsPage : public SubPage {
    Q_OBJECT
public:
    struct Config {
        // The owner's state as it is now.
        std::function<OnboardingState()> state;
        // Asks the owner to apply `changes` to its current state and save it; false when the
        // change could not be saved.
        std::function<bool(const OnboardingState::Changes&)> change;
        // Asks for permission (and starts push on a yes); the answer.
        std::function<QCoro::Task<bool>()> onRequestPermission;
        // Why permission could not be given, when the desktop says.
        std::function<QString()> permissionProblem;
        // More sections below the switches, each made with the page's body as its parent.
        QList<std::function<QWidget*(QWidget* parent)>> sections;
    };

    NotificationSettingsPage(Config config, DaypartController* daypart,
                             std::function<void()> onBack, QWidget* parent = nullptr);

    QCoro::Task<> enableNotifications();
    // Shows the owner's state again (it changed elsewhere).
    void refresh();

private:
    OnboardingState current() const;
    // Asks the owner for `changes`; says so on the page when they could not be saved.
    bool request(const OnboardingState::Changes& changes);

    Config config_;
    QPushButton* enable_ = nullptr;
    QLabel* problem_ = nullptr;
    QList<QPair<QCheckBox*, bool OnboardingState::*>> toggles_;
    bool asking_ = false;
};

} // namespace tarvo
