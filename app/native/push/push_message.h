#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace tarvo {

// A push as the platform sends it: a JSON object with an optional visible part
// ("notification": {"title", "body"}) and the app's data ("data": {...}).
struct PushMessage {
    QString notificationTitle;
    QString notificationBody;
    QJsonObject data;

    // None for bytes that are not a JSON object; members of the wrong type read as absent.
    static std::optional<PushMessage> parse(const QByteArray& bytes);
};

// The local alert a push raises while the app runs.
struct PushAlert {
    int id = 0;
    QString title;
    QString body;
    QString payload;
    bool escalation = false;
};

PushAlert alertForPush(const PushMessage& message, qint64 nowMs);
// What a click on the push itself opens: "payload", else "deepLink", else "timeline".
std::optional<QString> clickedPushPayload(const PushMessage& message);
// The device's registration with the workspace API, members in the platform's order.
QByteArray pushRegistrationBody(const QString& token, const QString& userId,
                                const QString& deviceModel, const QString& appVersion);

} // namespace tarvo
