#pragma once

#include "native/push/push_registration_service.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>

namespace tarvo {

class Clock;
class NotificationService;
class PushBootstrap;

// Turns pushes into local alerts and keeps the token registered. One per run: only the first
// successful install listens; every successful install re-syncs the token.
class PushHandlers : public QObject {
    Q_OBJECT
public:
    PushHandlers(PushBootstrap* bootstrap, const Clock* clock, QString deviceModel,
                 QObject* parent = nullptr);

    QCoro::Task<> install(NotificationService* service,
                          std::function<void(const QString&)> onPayload,
                          std::optional<QString> userId);
    bool isInstalled() const { return installed_; }

private:
    void onMessage(const QByteArray& body);

    PushBootstrap* bootstrap_;
    const Clock* clock_;
    PushRegistrationService refreshRegistration_;
    bool installed_ = false;
    bool listening_ = false;
    QPointer<NotificationService> service_;
    std::function<void(const QString&)> onPayload_;
    std::optional<QString> userId_;
};

} // namespace tarvo
