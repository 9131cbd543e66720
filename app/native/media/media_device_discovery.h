#pragma once

#include "engine/method_channel.h"
#include "native/media/media_device_inventory.h"

#include <qcorotask.h>

namespace tarvo {

// The app's client of the host's media device channel. Never fails towards its caller.
class MediaDeviceDiscovery {
public:
    explicit MediaDeviceDiscovery(engine::BinaryMessenger* messenger);

    // Asks for microphone and camera access; true only when the host answers true.
    QCoro::Task<bool> requestAccess();
    QCoro::Task<MediaDeviceInventory> enumerate();

    static MediaDeviceInventory inventoryOf(const engine::MethodReply& reply);

private:
    engine::MethodChannel channel_;
};

} // namespace tarvo
