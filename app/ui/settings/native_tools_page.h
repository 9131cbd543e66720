#pragma once

#include "ui/sub_page.h"

#include <functional>

namespace tarvo {

class DaypartController;
class HomeController;
namespace platform {
class PreferenceStore;
}

// "Advanced · native tools": the machine the app runs on and the developer-mode switch.
class NativeToolsPage : public SubPage {
    Q_OBJECT
public:
    NativeToolsPage(HomeController& controller, platform::PreferenceStore* store,
                    DaypartController* daypart, std::function<void()> onBack,
                    QWidget* parent = nullptr);
};

} // namespace tarvo
