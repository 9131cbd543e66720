/*
 * Turns a queued event into JSON text and back. toJson and toTrackPayload share ordered and differ
 * only in the key that carries the name, so the stored and sent forms keep the same members and
 * order. fromJson accepts either key and brings the time to UTC, while isReadable makes the type
 * checks without building an event.
 */
#include "morvena_queued_event.h"

#include "base/json_member.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tarvo {

namespace {

// For "a" the array text is five bytes, ["a"], and dropping the first and last leaves the quoted,
// escaped string.
QByteArray jsonText(const QString& s) {
    // A one-element array gives the string's JSON spelling between its brackets.
    const QByteArray array = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// The members are joined by hand because QJsonObject sorts its keys and would lose this order.
// nameKey is inserted without escaping, so it must need none.
QByteArray ordered(const MorvenaQueuedEvent& e, const char* nameKey) {
    QByteArray out;
    out.reserve(256);
    out += "{\"";
    out += nameKey;
    out += "\":" + jsonText(e.name);
    out += ",\"site_id\":" + jsonText(e.siteId);
    out += ",\"visitor_id\":" + jsonText(e.visitorId);
    out += ",\"session_id\":" + jsonText(e.sessionId);
    out += ",\"timestamp\":" + jsonText(morvenaTimestamp(e.timestamp));
    out += ",\"properties\":" + QJsonDocument(e.properties).toJson(QJsonDocument::Compact);
    out += '}';
    return out;
}

} // namespace

// 14:30:00.250 at +02:00 gives 12:30:00.250Z. An invalid time gives an empty string.
QString morvenaTimestamp(const QDateTime& t) {
    return t.toUTC().toString(Qt::ISODateWithMs);
}

QByteArray MorvenaQueuedEvent::toJson() const {
    return ordered(*this, "name");
}

QByteArray MorvenaQueuedEvent::toTrackPayload() const {
    return ordered(*this, "event");
}

// Null counts as missing. A member added to fromJson needs its type check here too, or the two
// will disagree.
bool MorvenaQueuedEvent::isReadable(const QJsonObject& json) {
    const auto textOrMissing = [&json](const QString& key) {
        const QJsonValue v = json.value(key);
        return v.isUndefined() || v.isNull() || v.isString();
    };
    const QJsonValue properties = json.value(QStringLiteral("properties"));
    return textOrMissing(QStringLiteral("name")) && textOrMissing(QStringLiteral("event")) &&
           textOrMissing(QStringLiteral("site_id")) &&
           textOrMissing(QStringLiteral("visitor_id")) &&
           textOrMissing(QStringLiteral("session_id")) &&
           textOrMissing(QStringLiteral("timestamp")) &&
           (properties.isUndefined() || properties.isNull() || properties.isObject());
}

std::optional<MorvenaQueuedEvent> MorvenaQueuedEvent::fromJson(const QJsonObject& json,
                                                               const QDateTime& now) {
    std::optional<QString> name, event, site, visitor, session, timestamp;
    if (!readJsonText(json, QStringLiteral("name"), name) ||
        !readJsonText(json, QStringLiteral("event"), event) ||
        !readJsonText(json, QStringLiteral("site_id"), site) ||
        !readJsonText(json, QStringLiteral("visitor_id"), visitor) ||
        !readJsonText(json, QStringLiteral("session_id"), session) ||
        !readJsonText(json, QStringLiteral("timestamp"), timestamp))
        return std::nullopt;
    const QJsonValue properties = json.value(QStringLiteral("properties"));
    if (!properties.isUndefined() && !properties.isNull() && !properties.isObject())
        return std::nullopt;

    MorvenaQueuedEvent e;
    // Only an absent name falls through to "event"; one that is present but empty is kept.
    e.name = name ? *name : event ? *event : QStringLiteral("unknown");
    e.siteId = site.value_or(QString());
    e.visitorId = visitor.value_or(QString());
    e.sessionId = session.value_or(QString());
    QDateTime at;
    if (timestamp)
        at = QDateTime::fromString(*timestamp, Qt::ISODateWithMs);
    // Text without an offset was parsed as local time, so the conversion to UTC matters here.
    e.timestamp = at.isValid() ? at.toUTC() : now.toUTC();
    // Missing or null properties become an empty object.
    e.properties = properties.toObject();
    return e;
}

} // namespace tarvo
