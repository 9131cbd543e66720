#pragma once

#include "engine/value.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <optional>

namespace tarvo {

struct TarvoMediaDevice {
    QString id;
    QString label = QCoreApplication::translate("tarvo::MediaDeviceInventory", "Unknown device");
    QString kind = QStringLiteral("audioinput");
    bool isDefault = false;

    // Texts take the text form of whatever the map holds; "isDefault" only the boolean true.
    static TarvoMediaDevice fromMap(const engine::Value& map);
    // The four keys in the order "id", "label", "kind", "isDefault".
    QString toJson() const;
};

struct MediaDeviceInventory {
    QList<TarvoMediaDevice> microphones;
    QList<TarvoMediaDevice> speakers;
    QList<TarvoMediaDevice> cameras;
    std::optional<QString> error;

    bool isEmpty() const {
        return microphones.isEmpty() && speakers.isEmpty() && cameras.isEmpty();
    }
    // "2 mic · 3 speaker · 1 camera", or the error.
    QString summary() const;

    // The host's "enumerateDevices" reply read leniently.
    static MediaDeviceInventory fromReply(const engine::Value& reply);
    static MediaDeviceInventory failure(const QString& error);
};

} // namespace tarvo
