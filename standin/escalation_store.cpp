/*
 * Keeps escalations in memory in the order they were added and finds them again by user. add
 * checks and completes a JSON object before it stores the item; forUser and ack both rely on
 * belongsTo to decide whose item it is. Callers get copies, so changing a returned Escalation does
 * not reach the store.
 */
#include "escalation_store.h"

#include <QDateTime>

namespace tarvo::standin {

namespace {
QString nowIso() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}
} // namespace

// An empty channelSlug or ackedAt becomes JSON null instead of an empty text. The addressee is
// left out.
QJsonObject Escalation::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("kind"), QStringLiteral("escalation")},
            {QStringLiteral("actorLabel"), actorLabel},
            {QStringLiteral("bodyPreview"), bodyPreview},
            {QStringLiteral("channelSlug"),
             channelSlug.isEmpty() ? QJsonValue() : QJsonValue(channelSlug)},
            {QStringLiteral("createdAt"), createdAt},
            {QStringLiteral("ackedAt"), ackedAt.isEmpty() ? QJsonValue() : QJsonValue(ackedAt)}};
}

std::variant<Escalation, QString> EscalationStore::add(const QJsonObject& fields,
                                                       const QString& defaultEmail,
                                                       const QString& defaultUserId) {
    // Types are checked before anything changes, so a refusal here uses up no generated id. Null
    // passes and reads as missing: a null actorLabel becomes "Someone".
    for (const char* key :
         {"id", "userEmail", "userId", "actorLabel", "bodyPreview", "channelSlug", "createdAt"}) {
        const QJsonValue v = fields.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isNull() && !v.isString())
            return QStringLiteral("\"") + QLatin1String(key) + QStringLiteral("\" must be a text");
    }
    Escalation e;
    e.id = fields.value(QStringLiteral("id")).toString();
    // Only a missing or empty id draws on the counter: the first such item is esc-1, the next
    // esc-2.
    if (e.id.isEmpty())
        e.id = QStringLiteral("esc-") + QString::number(nextId_++);
    for (const Escalation& existing : items_) {
        if (existing.id == e.id)
            return QStringLiteral("An escalation with the id \"") + e.id +
                   QStringLiteral("\" exists already");
    }
    // Naming only one of e-mail and id addresses that user; naming none, the demo user.
    const bool named =
        fields.contains(QStringLiteral("userEmail")) || fields.contains(QStringLiteral("userId"));
    e.userEmail = named ? fields.value(QStringLiteral("userEmail")).toString() : defaultEmail;
    e.userId = named ? fields.value(QStringLiteral("userId")).toString() : defaultUserId;
    e.actorLabel = fields.value(QStringLiteral("actorLabel")).toString(QStringLiteral("Someone"));
    e.bodyPreview = fields.value(QStringLiteral("bodyPreview")).toString();
    e.channelSlug = fields.value(QStringLiteral("channelSlug")).toString();
    e.createdAt = fields.value(QStringLiteral("createdAt")).toString(nowIso());
    items_.append(e);
    return e;
}

bool EscalationStore::belongsTo(const Escalation& e, const QString& email, const QString& userId) {
    // A matching e-mail or a matching id is enough. The emptiness tests matter because two empty
    // texts compare equal, which would give an item without an e-mail to a caller without one.
    if (!email.isEmpty() && !e.userEmail.isEmpty() &&
        e.userEmail.compare(email.trimmed(), Qt::CaseInsensitive) == 0)
        return true;
    return !userId.isEmpty() && !e.userId.isEmpty() && e.userId == userId.trimmed();
}

QList<Escalation> EscalationStore::forUser(const QString& email, const QString& userId,
                                           bool unackedOnly, int limit) const {
    QList<Escalation> out;
    for (const Escalation& e : items_) {
        // The limit counts matches, not items looked at, and the oldest come first; a limit of 0
        // or less gives an empty list.
        if (out.size() >= limit)
            break;
        if (!belongsTo(e, email, userId) || (unackedOnly && !e.ackedAt.isEmpty()))
            continue;
        out.append(e);
    }
    return out;
}

std::optional<Escalation> EscalationStore::ack(const QString& id, const QString& email,
                                               const QString& userId) {
    for (Escalation& e : items_) {
        // Another user's item is passed over just like an unknown id, so the caller gets nullopt
        // for both.
        if (e.id != id || !belongsTo(e, email, userId))
            continue;
        // Acknowledging twice keeps the first time.
        if (e.ackedAt.isEmpty())
            e.ackedAt = nowIso();
        return e;
    }
    return std::nullopt;
}

} // namespace tarvo::standin
