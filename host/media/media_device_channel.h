#pragma once

#include "engine/method_channel.h"

#include <QObject>

namespace tarvo::host {

// The machine's microphones, speakers and cameras on "com.halvern.tarvo/media_devices", from Qt
// Multimedia's device inventory, read afresh on each call: the app asks again to see a device
// that came or went.
class MediaDeviceChannel : public QObject {
    Q_OBJECT
public:
    explicit MediaDeviceChannel(engine::BinaryMessenger* messenger, QObject* parent = nullptr);

    // {"platform": "linux", "microphones": [...], "speakers": [...], "cameras": [...]}
    engine::Value::Map enumerateDevices() const;
    // Granted when a default device of each asked kind exists and can be opened.
    bool requestAccess(bool camera) const;

    // The primary list, then each secondary device whose text "id" has not been seen.
    static engine::Value::List mergeDevices(const engine::Value::List& primary,
                                            const engine::Value::List& secondary);

private:
    void handle(const engine::MethodCall& call, const engine::MethodResult& result);

    engine::MethodChannel channel_;
};

} // namespace tarvo::host
