#pragma once

#include "engine/event_channel.h"
#include "engine/method_channel.h"

#include <QObject>
#include <memory>

class QMediaDevices;

namespace tarvo::host {

// The machine's microphones, speakers and cameras on "com.halvern.tarvo/media_devices", from Qt
// Multimedia's device inventory, and the new list on ".../changes" whenever the desktop adds or
// removes a device.
class MediaDeviceChannel : public QObject {
    Q_OBJECT
public:
    static const QString channelName;
    static const QString changesChannelName;

    explicit MediaDeviceChannel(engine::BinaryMessenger* messenger, QObject* parent = nullptr);
    ~MediaDeviceChannel() override;

    // {"platform": "linux", "microphones": [...], "speakers": [...], "cameras": [...]}
    engine::Value::Map enumerateDevices() const;
    // Granted when a default device of each asked kind exists and can be opened.
    bool requestAccess(bool camera) const;

    // The primary list, then each secondary device whose text "id" has not been seen.
    static engine::Value::List mergeDevices(const engine::Value::List& primary,
                                            const engine::Value::List& secondary);

private:
    void handle(const engine::MethodCall& call, const engine::MethodResult& result);
    void watch();
    void publishChange();

    std::unique_ptr<QMediaDevices> devices_;
    engine::MethodChannel channel_;
    engine::EventChannel changes_;
    std::optional<engine::EventSink> sink_;
};

} // namespace tarvo::host
