/*
 * Registers a push token by POSTing it as JSON to the workspace API. The token is passed in by the
 * caller, who can get it from the bootstrap through the fetch method; registering does not fetch
 * it. The outcome is a plain bool, so a caller cannot tell a refused request from one that did not
 * get through.
 */
#include "push_registration_service.h"

#include "config/tarvo_config.h"
#include "native/push/push_bootstrap.h"
#include "native/push/push_message.h"

#include <QPointer>

namespace tarvo {

namespace {

constexpr int kTimeoutMs = 15000;

// Built outside the coroutines: GCC 12 rejects string literals inside a co_await expression.
QUrl pushTokensUrl() {
    return QUrl(TarvoConfig::apiBaseUrl() + QStringLiteral("/api/v1/devices/push-tokens"));
}

HttpHeaders jsonContent() {
    return {{QByteArray("Content-Type"), QByteArray("application/json")}};
}

} // namespace

PushRegistrationService::PushRegistrationService(PushBootstrap* bootstrap, QString deviceModel,
                                                 QObject* parent)
    : QObject(parent)
    , bootstrap_(bootstrap)
    , deviceModel_(std::move(deviceModel)) {
    // The answer is an acknowledgement; its body is not used.
    http_.setBodyLimit(64 * 1024);
}

QCoro::Task<std::optional<QString>> PushRegistrationService::fetchPlatformDeviceToken() {
    if (!bootstrap_)
        co_return std::nullopt;
    co_return co_await bootstrap_->deviceToken();
}

QCoro::Task<bool> PushRegistrationService::registerToken(QString token,
                                                         std::optional<QString> userId) {
    if (token.isEmpty())
        co_return false;
    // Without a user id the member is still sent, as an empty string.
    const QByteArray body = pushRegistrationBody(token, userId.value_or(QString()), deviceModel_,
                                                 TarvoConfig::appVersion());
    const QPointer<PushRegistrationService> self(this);
    const HttpResponse response =
        co_await http_.post(pushTokensUrl(), jsonContent(), body, kTimeoutMs);
    // The owner may be gone once the request ends, and that counts as a failure too.
    co_return self&& response.ok();
}

} // namespace tarvo
