#pragma once

#include "native/hermes/hermes_bridge.h"
#include "native/native_capabilities.h"
#include "ui/sub_page.h"

#include <functional>
#include <optional>

namespace tarvo {

class DaypartController;
class TarvoHairlineCard;
namespace platform {
class PreferenceStore;
}

// "Advanced · native tools": the machine the app runs on, Hermes and the developer-mode switch.
class NativeToolsPage : public SubPage {
    Q_OBJECT
public:
    struct Config {
        std::optional<NativeCapabilities> capabilities;
        std::optional<HermesBridgeStatus> hermesStatus;
        // Opened from a Hermes link: the Hermes card is highlighted and has the focus.
        bool focusHermes = false;
        std::function<void()> onOpenHermes;
        std::function<void()> onDeveloperModeChanged;
    };

    NativeToolsPage(Config config, platform::PreferenceStore* store, DaypartController* daypart,
                    std::function<void()> onBack, QWidget* parent = nullptr);

    TarvoHairlineCard* hermesCard() const { return hermesCard_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool focusHermes_ = false;
    TarvoHairlineCard* hermesCard_ = nullptr;
};

} // namespace tarvo
