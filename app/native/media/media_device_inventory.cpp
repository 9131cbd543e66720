/*
 * Reads the host's device reply into three lists, and writes a device as JSON and an inventory as
 * one line of text. fromReply hands each list to devicesOf, which builds the entries with
 * TarvoMediaDevice::fromMap and leaves out unusable ones. A wrong shape therefore costs only that
 * entry or list, while a reply that is no map becomes a failure. Lists and an error can be present
 * together, and summary() then shows just the error.
 */
#include "media_device_inventory.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvo {

namespace {

using engine::Value;

// The text form of a value: texts as they are, numbers and booleans written out.
QString textOf(const Value& value) {
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isInt())
        return QString::number(value.asInt());
    if (value.isDouble())
        return QString::number(value.toDouble());
    // Null, lists and maps have no text form here and come out empty.
    return {};
}

QList<TarvoMediaDevice> devicesOf(const Value& list) {
    QList<TarvoMediaDevice> devices;
    // A missing list reads as no devices, not as an error.
    if (!list.isList())
        return devices;
    for (const Value& entry : list.toList()) {
        if (!entry.isMap())
            continue;
        const TarvoMediaDevice device = TarvoMediaDevice::fromMap(entry);
        // Tested after the conversion to text, so a numeric id 7 is kept as "7" and an entry
        // without an id is dropped.
        if (!device.id.isEmpty())
            devices << device;
    }
    return devices;
}

} // namespace

TarvoMediaDevice TarvoMediaDevice::fromMap(const Value& map) {
    TarvoMediaDevice device;
    const auto text = [&map](const char* key) -> std::optional<QString> {
        const Value value = map[QLatin1String(key)];
        // Keeps missing apart from empty: a missing label leaves "Unknown device" in place, while
        // an empty one replaces it.
        if (value.isNull())
            return std::nullopt;
        return textOf(value);
    };
    device.id = text("id").value_or(QString());
    device.label = text("label").value_or(device.label);
    device.kind = text("kind").value_or(device.kind);
    device.isDefault = map[QStringLiteral("isDefault")].isTrue();
    return device;
}

QString TarvoMediaDevice::toJson() const {
    // Written by hand: QJsonObject would sort the keys.
    const auto quoted = [](const QString& text) {
        // QJsonDocument does the escaping. The text a"b gives the 12 bytes {"v":"a\"b"}; dropping
        // the 5 in front and the closing brace leaves the 6 bytes "a\"b", quotes included.
        const QByteArray json =
            QJsonDocument(QJsonObject{{QStringLiteral("v"), text}}).toJson(QJsonDocument::Compact);
        // {"v":"..."} → "..."
        return QString::fromUtf8(json.mid(5, json.size() - 6));
    };
    return QStringLiteral("{\"id\":") + quoted(id) + QStringLiteral(",\"label\":") + quoted(label) +
           QStringLiteral(",\"kind\":") + quoted(kind) + QStringLiteral(",\"isDefault\":") +
           (isDefault ? QStringLiteral("true") : QStringLiteral("false")) + u'}';
}

QString MediaDeviceInventory::summary() const {
    if (error)
        return *error;
    return QString::number(microphones.size()) +
           QCoreApplication::translate("tarvo::MediaDeviceInventory", " mic · ") +
           QString::number(speakers.size()) +
           QCoreApplication::translate("tarvo::MediaDeviceInventory", " speaker · ") +
           QString::number(cameras.size()) +
           QCoreApplication::translate("tarvo::MediaDeviceInventory", " camera");
}

MediaDeviceInventory MediaDeviceInventory::fromReply(const Value& reply) {
    if (!reply.isMap())
        return failure(QCoreApplication::translate("tarvo::MediaDeviceInventory",
                                                   "Unexpected discovery payload"));
    MediaDeviceInventory inventory;
    inventory.microphones = devicesOf(reply[QStringLiteral("microphones")]);
    inventory.speakers = devicesOf(reply[QStringLiteral("speakers")]);
    inventory.cameras = devicesOf(reply[QStringLiteral("cameras")]);
    const Value error = reply[QStringLiteral("error")];
    // Any value but null marks the inventory as failed, even one whose text is empty. The devices
    // read above are kept.
    if (!error.isNull())
        inventory.error = textOf(error);
    return inventory;
}

MediaDeviceInventory MediaDeviceInventory::failure(const QString& error) {
    MediaDeviceInventory inventory;
    // The lists stay empty, so isEmpty() is also true after a failure; look at error to tell that
    // from a machine without devices.
    inventory.error = error;
    return inventory;
}

} // namespace tarvo
