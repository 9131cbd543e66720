#pragma once

#include "native/notifications/notification_service.h"

namespace tarvo {

// Stands in until the desktop's notification service is wired: nothing is shown, permission
// is not granted, there is no launch payload and no push token.
class NullNotificationService : public NotificationService {
    Q_OBJECT
public:
    using NotificationService::NotificationService;

    QCoro::Task<> initialize() override { co_return; }
    QCoro::Task<std::optional<QString>> consumeLaunchPayload() override { co_return std::nullopt; }
    QCoro::Task<bool> requestPermission() override { co_return false; }
    QCoro::Task<bool> syncPushToken(std::optional<QString>) override { co_return false; }
    QCoro::Task<> installPushHandlers(std::optional<QString>) override { co_return; }
    QCoro::Task<bool> showWorkspaceAlert(QString, QString, int, QString) override {
        co_return false;
    }
    QCoro::Task<bool> showEscalationAlert(QString, QString, int, QString) override {
        co_return false;
    }
};

} // namespace tarvo
