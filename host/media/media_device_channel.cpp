/*
 * Answers two method calls about audio and video devices, replying before the handler returns. An
 * enumerate call turns Qt's device lists into lists of maps with one common shape, grouped by use;
 * an access call boils the default devices down to one bool. Any other method name is answered as
 * not implemented. The object keeps no device state between calls, so they may come in any order.
 */
#include "media_device_channel.h"

#include "base/channel_names.h"

#include <QAudioDevice>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QSet>

namespace tarvo::host {

namespace {

using engine::Value;

Value deviceMap(const QString& id, const QString& label, const QString& kind, bool isDefault) {
    return Value(Value::Map{{QStringLiteral("id"), id},
                            {QStringLiteral("label"), label},
                            {QStringLiteral("kind"), kind},
                            {QStringLiteral("isDefault"), isDefault}});
}

Value::List audioList(const QList<QAudioDevice>& devices, const QString& kind) {
    Value::List list;
    // Null entries are dropped, but repeated ids stay, unlike in cameraList.
    for (const QAudioDevice& device : devices) {
        if (device.isNull())
            continue;
        list << deviceMap(QString::fromUtf8(device.id()), device.description(), kind,
                          device.isDefault());
    }
    return list;
}

Value::List cameraList(const QList<QCameraDevice>& devices) {
    Value::List list;
    // The first camera with a given id wins, along with its label and default flag: ids a, b, a
    // give a, b.
    QSet<QString> seen;
    for (const QCameraDevice& device : devices) {
        const QString id = QString::fromUtf8(device.id());
        if (device.isNull() || seen.contains(id))
            continue;
        seen.insert(id);
        list << deviceMap(id, device.description(), QStringLiteral("videoinput"),
                          device.isDefault());
    }
    return list;
}

} // namespace

MediaDeviceChannel::MediaDeviceChannel(engine::BinaryMessenger* messenger, QObject* parent)
    : QObject(parent)
    , channel_(messenger, channels::mediaDevices) {
    channel_.setMethodCallHandler([this](const engine::MethodCall& call,
                                         engine::MethodResult result) { handle(call, result); });
}

// Order is kept and `primary` is copied whole, even if it repeats an id itself. With primary a, b
// and secondary b, c, c the result is a, b, c.
Value::List MediaDeviceChannel::mergeDevices(const Value::List& primary,
                                             const Value::List& secondary) {
    Value::List merged = primary;
    QSet<QString> seen;
    for (const Value& device : primary)
        seen.insert(device[QStringLiteral("id")].toString());
    for (const Value& device : secondary) {
        const Value id = device[QStringLiteral("id")];
        // A secondary device without a text id can't be compared, so it is left out.
        if (!id.isString() || seen.contains(id.toString()))
            continue;
        // Recording the id here also catches repeats within `secondary`.
        seen.insert(id.toString());
        merged << device;
    }
    return merged;
}

Value::Map MediaDeviceChannel::enumerateDevices() const {
    // One inventory on Linux (PulseAudio/PipeWire through Qt): the audio inputs are both layers.
    const Value::List inputs =
        audioList(QMediaDevices::audioInputs(), QStringLiteral("audioinput"));
    return {
        {QStringLiteral("platform"), QStringLiteral("linux")},
        {QStringLiteral("microphones"), mergeDevices(inputs, {})},
        {QStringLiteral("speakers"),
         audioList(QMediaDevices::audioOutputs(), QStringLiteral("audiooutput"))},
        {QStringLiteral("cameras"), cameraList(QMediaDevices::videoInputs())},
    };
}

bool MediaDeviceChannel::requestAccess(bool camera) const {
    // The desktop has no per-app prompt: a device the session can open is one we may use.
    const QAudioDevice microphone = QMediaDevices::defaultAudioInput();
    // The device is asked about its own preferred format; no recording is started.
    const bool microphoneOk =
        !microphone.isNull() && microphone.isFormatSupported(microphone.preferredFormat());
    // A camera counts only when asked for, while the microphone is needed either way: with
    // `camera` false, a machine with a working microphone and no camera passes.
    const bool cameraOk = !camera || !QMediaDevices::defaultVideoInput().isNull();
    return microphoneOk && cameraOk;
}

void MediaDeviceChannel::handle(const engine::MethodCall& call,
                                const engine::MethodResult& result) {
    if (call.method == QLatin1String("enumerateDevices")) {
        result.success(enumerateDevices());
    } else if (call.method == QLatin1String("requestAccess")) {
        // A "camera" value that is not a bool counts as false, so only the microphone is checked.
        const Value camera = call.arguments[QStringLiteral("camera")];
        result.success(requestAccess(camera.isBool() && camera.toBool()));
    } else {
        result.notImplemented();
    }
}

} // namespace tarvo::host
