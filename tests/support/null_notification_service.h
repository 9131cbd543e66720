#pragma once

#include "native/notifications/notification_service.h"

namespace tarvo {

// A notification service for tests that shows nothing: permission is not granted, there is no
// launch payload and no push token. Tests override what they watch.
class NullNotificationService : public NotificationService {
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
