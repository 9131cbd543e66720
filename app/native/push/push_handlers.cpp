/*
 * Joins the push bootstrap to the desktop's notifications. A push body is parsed, turned into an
 * alert and shown through the notification service; a refreshed token goes to this object's own
 * registration service instead. install connects both signals first, then awaits the bootstrap's
 * start, and only after that asks the notification service to sync the current token.
 */
#include "push_handlers.h"

#include "base/clock.h"
#include "native/notifications/notification_service.h"
#include "native/push/push_bootstrap.h"
#include "native/push/push_message.h"

#include <QDebug>

namespace tarvo {

namespace {

const QString kUnreadable = QStringLiteral("PushHandlers: a push that is not a JSON object was "
                                           "dropped");

} // namespace

PushHandlers::PushHandlers(PushBootstrap* bootstrap, const Clock* clock, QString deviceModel,
                           QObject* parent)
    : QObject(parent)
    , bootstrap_(bootstrap)
    , clock_(clock)
    , refreshRegistration_(bootstrap, std::move(deviceModel)) {}

QCoro::Task<> PushHandlers::install(NotificationService* service,
                                    std::function<void(const QString&)> onPayload,
                                    std::optional<QString> userId) {
    // This object may be destroyed while the start is awaited. The guard then turns null, and the
    // check right after the await returns before another member is touched.
    const QPointer<PushHandlers> self(this);
    // Listening before the start: a push that started the app arrives while it registers.
    if (!listening_ && bootstrap_ && service) {
        listening_ = true;
        service_ = service;
        onPayload_ = std::move(onPayload);
        userId_ = userId;
        connect(bootstrap_, &PushBootstrap::messageReceived, this, &PushHandlers::onMessage);
        connect(bootstrap_, &PushBootstrap::tokenRefreshed, this, [this](const QString& token) {
            refreshRegistration_.registerToken(token, userId_);
        });
    }
    if (!bootstrap_ || !co_await bootstrap_->ensureInitialized() || !self || !service)
        co_return;
    // Not awaited: the token is re-synced beside the rest.
    service->syncPushToken(userId);
    installed_ = true;
}

void PushHandlers::onMessage(const QByteArray& body) {
    const std::optional<PushMessage> message = PushMessage::parse(body);
    if (!message) {
        qDebug().noquote() << kUnreadable;
        return;
    }
    if (!service_)
        return;
    // Without a clock the time is 0, so each alert gets the id 0.
    const PushAlert alert = alertForPush(*message, clock_ ? clock_->now().toMSecsSinceEpoch() : 0);
    if (alert.escalation)
        service_->showEscalationAlert(alert.title, alert.body, alert.id, alert.payload);
    else
        service_->showWorkspaceAlert(alert.title, alert.body, alert.id, alert.payload);
}

} // namespace tarvo
