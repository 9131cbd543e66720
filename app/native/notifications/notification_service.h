#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>

namespace tarvo {

// Local notifications and the push token, as the home controller uses them. This build has no
// notification backend yet: nothing is shown, permission is not granted, no launch payload.
class NotificationService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    std::function<void(const QString& payload)> onPayload;

    virtual QCoro::Task<> initialize() { co_return; }
    virtual QCoro::Task<std::optional<QString>> consumeLaunchPayload() { co_return std::nullopt; }
    virtual QCoro::Task<bool> requestPermission() { co_return false; }
    virtual QCoro::Task<> syncPushToken(std::optional<QString> identity) { co_return; }
    virtual QCoro::Task<> installPushHandlers(std::optional<QString> userId) { co_return; }
    virtual QCoro::Task<> showEscalationAlert(QString title, QString body, int id,
                                              QString payload) {
        co_return;
    }
};

} // namespace tarvo
