#pragma once

#include "ui/onboarding/onboarding_state.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <qcorotask.h>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tarvo {

// The Notifications section of the settings: notifications on or off, and which alerts the user
// wants. It keeps no state of its own: it reads the owner's current state and asks the owner for
// each change.
class NotificationSettingsSection : public QWidget {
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
        // More parts below the switches (push delivery), each made with the section as parent.
        QList<std::function<QWidget*(QWidget* parent)>> parts;
    };

    explicit NotificationSettingsSection(Config config, QWidget* parent = nullptr);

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
