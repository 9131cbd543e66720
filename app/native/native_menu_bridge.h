#pragma once

#include "engine/method_channel.h"

#include <functional>

namespace tarvo {

// The channel on which the native side drives the workspace shell with the menu's commands.
// App only listens; every call is answered with an empty success as soon as its action started.
class NativeMenuBridge {
public:
    explicit NativeMenuBridge(engine::BinaryMessenger* messenger);

    // Installing again replaces the previous actions; there is no removal.
    void listen(std::function<void()> onBrief, std::function<void(const QString& path)> onNavigate,
                std::function<void()> onReload, std::function<void()> onShare);

    // The text form of a navigate argument: absent gives empty text, a number its digits.
    static QString argumentText(const engine::Value& argument);

private:
    engine::MethodChannel channel_;
};

} // namespace tarvo
