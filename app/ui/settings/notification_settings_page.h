#pragma once

#include "ui/onboarding/onboarding_state.h"
#include "ui/sub_page.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <qcorotask.h>

class QLabel;
class QPushButton;

namespace tarvo {

class DaypartController;
namespace platform {
class PreferenceStore;
}

// Notifications on or off, and which alerts the user wants. Every change is saved before it is
// handed back.
class NotificationSettingsPage : public SubPage {
    Q_OBJECT
public:
    struct Config {
        OnboardingState state;
        platform::PreferenceStore* store = nullptr;
        std::function<void(const OnboardingState&)> onChanged;
        // Asks for permission (and starts push on a yes); the answer.
        std::function<QCoro::Task<bool>()> onRequestPermission;
        // Why permission could not be given, when the desktop says.
        std::function<QString()> permissionProblem;
        // More sections below the switches, each made with the page's body as its parent.
        QList<std::function<QWidget*(QWidget* parent)>> sections;
    };

    NotificationSettingsPage(Config config, DaypartController* daypart,
                             std::function<void()> onBack, QWidget* parent = nullptr);

    const OnboardingState& state() const { return config_.state; }
    QCoro::Task<> enableNotifications();

private:
    // Shows `next` at once, saves it, then tells the controller; false when it was not saved.
    bool patch(const OnboardingState& next);
    void refresh();

    Config config_;
    QPushButton* enable_ = nullptr;
    QLabel* problem_ = nullptr;
    bool asking_ = false;
};

} // namespace tarvo
