/*
 * Converts between push JSON and the app's own values, without any state or I/O. Incoming bytes
 * become a PushMessage, from which an alert or a click target is picked by trying several members
 * in a fixed order. In the other direction, the device's registration is written out as JSON text.
 */
#include "push_message.h"

#include "base/json_member.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tarvo {

namespace {

// A member that jsonText cannot read becomes an empty string, so the fallback chains below treat
// absent and empty alike.
QString text(const QJsonObject& object, const QString& key) {
    return jsonText(object.value(key)).value_or(QString());
}

QString firstNonEmpty(std::initializer_list<QString> texts) {
    for (const QString& t : texts) {
        if (!t.isEmpty())
            return t;
    }
    return {};
}

QByteArray jsonString(const QString& value) {
    // A one-element array is the shortest way to get Qt's own string escaping.
    const QByteArray list = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Drops the array's brackets and keeps the quotes: ["a"] becomes "a", ready to stand as a JSON
    // value.
    return list.mid(1, list.size() - 2);
}

} // namespace

std::optional<PushMessage> PushMessage::parse(const QByteArray& bytes) {
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    PushMessage message;
    const QJsonObject notification = root.value(QStringLiteral("notification")).toObject();
    message.notificationTitle = text(notification, QStringLiteral("title"));
    message.notificationBody = text(notification, QStringLiteral("body"));
    message.data = root.value(QStringLiteral("data")).toObject();
    return message;
}

PushAlert alertForPush(const PushMessage& m, qint64 nowMs) {
    PushAlert alert;
    // Keeps the last five digits of the milliseconds: 1700000123456 gives 23456. Ids therefore
    // repeat every 100 seconds.
    alert.id = int(nowMs % 100000);
    alert.title = firstNonEmpty(
        {m.notificationTitle, text(m.data, QStringLiteral("title")), QStringLiteral("TARVO")});
    alert.body = firstNonEmpty({m.notificationBody, text(m.data, QStringLiteral("body")),
                                text(m.data, QStringLiteral("bodyPreview"))});
    // The order matches clickedPushPayload, but here a fixed timeline link ends the chain, so an
    // alert's payload is not empty.
    alert.payload = firstNonEmpty(
        {text(m.data, QStringLiteral("payload")), text(m.data, QStringLiteral("deepLink")),
         text(m.data, QStringLiteral("timeline")), QStringLiteral("tarvo://timeline")});
    alert.escalation =
        text(m.data, QStringLiteral("kind")).toLower() == QLatin1String("escalation");
    return alert;
}

std::optional<QString> clickedPushPayload(const PushMessage& m) {
    const QString payload = firstNonEmpty({text(m.data, QStringLiteral("payload")),
                                           text(m.data, QStringLiteral("deepLink")),
                                           text(m.data, QStringLiteral("timeline"))});
    return payload.isEmpty() ? std::nullopt : std::optional<QString>(payload);
}

QByteArray pushRegistrationBody(const QString& token, const QString& userId,
                                const QString& deviceModel, const QString& appVersion) {
    // An array keeps this order in the output, whereas QJsonObject would sort the members by key.
    const std::pair<const char*, QString> members[] = {
        {"token", token},
        {"platform", QStringLiteral("linux")},
        {"userId", userId},
        {"tenantSlug", QString()},
        {"deviceModel", deviceModel},
        {"appVersion", appVersion},
        {"provider", QStringLiteral("unifiedpush")},
    };
    QByteArray body = "{";
    for (const auto& [name, value] : members) {
        // A size of 1 means only the opening brace is there, so the first member gets no comma.
        if (body.size() > 1)
            body += ',';
        body += '"';
        body += name;
        body += "\":";
        body += jsonString(value);
    }
    body += '}';
    return body;
}

} // namespace tarvo
