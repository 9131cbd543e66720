/*
 * Fetches the escalations a user has yet to acknowledge and posts acknowledgements, sending the
 * user's identity in request headers. A fetch runs from the identity check through the GET to
 * parseUnacked, which turns the JSON body into items, or into no value when it is malformed. An
 * acknowledgement takes its URL from ackPath and reports just whether the response was ok. Both
 * requests go through the same client with the same timeout.
 */
#include "escalation_repository.h"

#include "base/json_member.h"
#include "config/tarvo_config.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvo {

namespace {

constexpr int kTimeoutMs = 15000;

// A missing or empty value gets no header at all, rather than a header with an empty value.
HttpHeaders identityHeaders(const std::optional<QString>& email,
                            const std::optional<QString>& userId) {
    HttpHeaders headers{{QByteArray("Accept"), QByteArray("application/json")},
                        {QByteArray("Content-Type"), QByteArray("application/json")}};
    if (email && !email->isEmpty())
        headers.append({QByteArray("X-Tarvo-User-Email"), email->toUtf8()});
    if (userId && !userId->isEmpty())
        headers.append({QByteArray("X-Tarvo-User-Id"), userId->toUtf8()});
    return headers;
}

// Built outside the coroutines: GCC 12 rejects string literals inside a co_await expression.
QUrl timelineUrl() {
    return QUrl(TarvoConfig::apiBaseUrl() +
                QStringLiteral("/api/v1/timeline?kind=escalation&unacked=true&limit=50"));
}

QUrl ackUrl(const QString& id) {
    return QUrl(TarvoConfig::apiBaseUrl() + EscalationRepository::ackPath(id), QUrl::StrictMode);
}

} // namespace

std::optional<QList<EscalationItem>> EscalationRepository::parseUnacked(const QByteArray& body) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonValue items = doc.object().value(QStringLiteral("items"));
    // A missing or null "items" is an empty inbox, while any other non-array is malformed: {}
    // gives an empty list, {"items": 5} gives no value.
    if (items.isUndefined() || items.isNull())
        return QList<EscalationItem>{};
    if (!items.isArray())
        return std::nullopt;
    QList<EscalationItem> kept;
    for (const QJsonValue& entry : items.toArray()) {
        // An entry that is not an object is passed over, whereas an object with an unreadable
        // member below rejects the whole body.
        if (!entry.isObject())
            continue;
        const QJsonObject o = entry.toObject();
        std::optional<QString> id, actor, preview, slug, acked, created;
        if (!readJsonText(o, QStringLiteral("id"), id) ||
            !readJsonText(o, QStringLiteral("actorLabel"), actor) ||
            !readJsonText(o, QStringLiteral("bodyPreview"), preview) ||
            !readJsonText(o, QStringLiteral("channelSlug"), slug) ||
            !readJsonText(o, QStringLiteral("ackedAt"), acked) ||
            !readJsonText(o, QStringLiteral("createdAt"), created))
            return std::nullopt;
        EscalationItem item;
        item.id = id.value_or(QString());
        // Without a label the item keeps the default its type gives it.
        if (actor)
            item.actorLabel = *actor;
        item.bodyPreview = preview.value_or(QString());
        item.channelSlug = slug;
        item.ackedAt = acked;
        // An empty ackedAt counts as unacknowledged. Items without an id are dropped, since ack()
        // could not address them.
        if (!item.id.isEmpty() && (!item.ackedAt || item.ackedAt->isEmpty()))
            kept << item;
    }
    return kept;
}

QString EscalationRepository::ackPath(const QString& id) {
    // Dots too: an id of ".." must stay a name, not climb a level.
    const QByteArray segment = QUrl::toPercentEncoding(id, QByteArray(), QByteArray("."));
    return QStringLiteral("/api/v1/timeline/") + QString::fromLatin1(segment) +
           QStringLiteral("/ack");
}

QCoro::Task<std::optional<QList<EscalationItem>>>
EscalationRepository::fetchUnacked(std::optional<QString> email, std::optional<QString> userId) {
    // With no identity there is nobody to ask for, so no request is sent and the answer is an
    // empty inbox, not a failure.
    if ((!email || email->isEmpty()) && (!userId || userId->isEmpty()))
        co_return QList<EscalationItem>{};
    // Room for thousands of waiting items, not for whatever a server might send.
    http_.setBodyLimit(4 * 1024 * 1024);
    const HttpResponse response =
        co_await http_.get(timelineUrl(), identityHeaders(email, userId), kTimeoutMs);
    if (!response.ok())
        co_return std::nullopt;
    co_return parseUnacked(response.body);
}

QCoro::Task<bool> EscalationRepository::ack(QString id, std::optional<QString> email,
                                            std::optional<QString> userId) {
    const HttpResponse response =
        co_await http_.post(ackUrl(id), identityHeaders(email, userId), QByteArray(), kTimeoutMs);
    co_return response.ok();
}

} // namespace tarvo
