/*
 * Asks the host for device access and for its devices, and turns failed calls into values: false,
 * or an inventory that holds an error. The two calls are independent; enumerate() does not ask for
 * access itself.
 */
#include "media_device_discovery.h"

#include "base/channel_names.h"

#include <QCoreApplication>

namespace tarvo {

namespace {

const QString kEnumerate = QStringLiteral("enumerateDevices");
const QString kRequestAccess = QStringLiteral("requestAccess");

engine::Value accessArguments() {
    return engine::Value(engine::Value::Map{{QStringLiteral("camera"), true}});
}

} // namespace

MediaDeviceDiscovery::MediaDeviceDiscovery(engine::BinaryMessenger* messenger)
    : channel_(messenger, channels::mediaDevices) {}

MediaDeviceInventory MediaDeviceDiscovery::inventoryOf(const engine::MethodReply& reply) {
    // Tested before the general failure check, which would otherwise word this case from the
    // reply's error fields.
    if (reply.isNotImplemented())
        return MediaDeviceInventory::failure(QCoreApplication::translate(
            "tarvo::MediaDeviceDiscovery",
            "Native media channel not registered — rebuild the Silicon app"));
    if (!reply.isSuccess()) {
        const QString message = reply.errorMessage.trimmed();
        // A message of nothing but spaces counts as none, and the error code is shown instead.
        return MediaDeviceInventory::failure(message.isEmpty() ? reply.errorCode : message);
    }
    return MediaDeviceInventory::fromReply(reply.value);
}

QCoro::Task<bool> MediaDeviceDiscovery::requestAccess() {
    const engine::Value arguments = accessArguments();
    const engine::MethodReply reply = co_await channel_.call(kRequestAccess, arguments);
    // A refusal, an error and a missing handler all read as false; the caller cannot tell them
    // apart.
    co_return reply.isSuccess() && reply.value.isTrue();
}

QCoro::Task<MediaDeviceInventory> MediaDeviceDiscovery::enumerate() {
    const engine::MethodReply reply = co_await channel_.call(kEnumerate);
    co_return inventoryOf(reply);
}

} // namespace tarvo
