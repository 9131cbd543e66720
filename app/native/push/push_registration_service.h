#pragma once

#include "native/http/http_client.h"

#include <QObject>
#include <QString>
#include <optional>
#include <qcorotask.h>

namespace tarvo {

class PushBootstrap;

// Sends the device's push token to the workspace API, with an HTTP client of its own.
class PushRegistrationService : public QObject {
    Q_OBJECT
public:
    PushRegistrationService(PushBootstrap* bootstrap, QString deviceModel,
                            QObject* parent = nullptr);

    QCoro::Task<std::optional<QString>> fetchPlatformDeviceToken();
    // False without a request for an empty token.
    QCoro::Task<bool> registerToken(QString token, std::optional<QString> userId);

private:
    PushBootstrap* bootstrap_;
    QString deviceModel_;
    HttpClient http_;
};

} // namespace tarvo
