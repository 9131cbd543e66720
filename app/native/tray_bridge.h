#pragma once

#include "engine/event_channel.h"
#include "engine/method_channel.h"

#include <QString>
#include <functional>
#include <optional>

namespace tarvo {

// The app's client of the host's tray channel: what the tray icon shows, whether the user wants
// TARVO kept there, the Do not disturb choice in force, and the menu's "Escalations" and
// "Do not disturb" choices coming back. Never fails towards its caller: a
// host without the channel simply has no tray.
class TrayBridge {
public:
    explicit TrayBridge(engine::BinaryMessenger* messenger);
    ~TrayBridge();

    // The count of escalations waiting; the tooltip names it.
    void setEscalationCount(int count);
    void setKeepInTray(bool keep);
    // The Do not disturb choice in force ("off", "hour", "tomorrow"), for the menu's check.
    void setDoNotDisturb(const QString& choice);
    // Whether the host last said a tray is present; none before its first answer.
    std::optional<bool> trayAvailable() const { return trayAvailable_; }
    // Called with every answer of the host about the tray.
    std::function<void(bool available)> onAvailability;
    // The tray menu's "Escalations".
    std::function<void()> onEscalations;
    // A choice in the tray menu's "Do not disturb", by its name.
    std::function<void(const QString& choice)> onDoNotDisturb;

    // "TARVO", or "TARVO — 2 escalations".
    static QString tooltipFor(int count);

private:
    void remember(const engine::MethodReply& reply);

    engine::MethodChannel channel_;
    engine::EventChannel actions_;
    std::optional<bool> trayAvailable_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tarvo
