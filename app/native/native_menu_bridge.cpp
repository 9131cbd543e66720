/*
 * Receives the menu's commands from the native side and passes each to the matching callback.
 * listen() installs one handler that picks the action by method name, with argumentText turning
 * the argument of "navigate" into a path.
 */
#include "native_menu_bridge.h"

#include "base/channel_names.h"

namespace tarvo {

NativeMenuBridge::NativeMenuBridge(engine::BinaryMessenger* messenger)
    : channel_(messenger, channels::nativeMenu) {}

QString NativeMenuBridge::argumentText(const engine::Value& argument) {
    switch (argument.type()) {
    case engine::Value::Type::Null:
        return {};
    case engine::Value::Type::Bool:
        return argument.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case engine::Value::Type::Int:
    case engine::Value::Type::Double:
    case engine::Value::Type::String:
        return argument.asString();
    default:
        // Lists and maps are not refused but get their debug text.
        return argument.debugString();
    }
}

void NativeMenuBridge::listen(std::function<void()> onBrief,
                              std::function<void(const QString&)> onNavigate,
                              std::function<void()> onReload, std::function<void()> onShare) {
    // The callbacks are captured by copy because the handler runs after listen() has returned and
    // its parameters are gone.
    channel_.setMethodCallHandler([=](const engine::MethodCall& call, engine::MethodResult result) {
        // Answer first: the reply never waits for the action.
        result.success();
        // A name that matches no branch does nothing, though it has had its success reply.
        if (call.method == QLatin1String("navigate")) {
            const QString path = argumentText(call.arguments);
            // Calling an empty std::function throws, so each callback is tested first. A null
            // argument gives an empty path and no navigation.
            if (!path.isEmpty() && onNavigate)
                onNavigate(path);
        } else if (call.method == QLatin1String("brief")) {
            if (onBrief)
                onBrief();
        } else if (call.method == QLatin1String("share")) {
            if (onShare)
                onShare();
        } else if (call.method == QLatin1String("reload")) {
            if (onReload)
                onReload();
        }
    });
}

} // namespace tarvo
