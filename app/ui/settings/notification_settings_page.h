#pragma once

#include "ui/onboarding/onboarding_state.h"
#include "ui/sub_page.h"

#include <QPointer>
#include <QWidget>
#include <functional>

namespace tarvo {

class DaypartController;
namespace platform {
class PreferenceStore;
}

// The three notification choices; each change is saved, then handed back.
class NotificationSettingsPage : public SubPage {
    Q_OBJECT
public:
    NotificationSettingsPage(OnboardingState state, platform::PreferenceStore* store,
                             DaypartController* daypart,
                             std::function<void(const OnboardingState&)> onChanged,
                             std::function<void()> onBack, QWidget* parent = nullptr);

private:
    OnboardingState state_;
    platform::PreferenceStore* store_;
    std::function<void(const OnboardingState&)> onChanged_;
};

} // namespace tarvo
