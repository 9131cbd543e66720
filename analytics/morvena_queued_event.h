#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace tarvo {

// One recorded usage event, as queued until the service has accepted it.
struct MorvenaQueuedEvent {
    QString name;
    QString siteId;
    QString visitorId;
    QString sessionId;
    QDateTime timestamp; // UTC
    QJsonObject properties;

    // The stored form: "name", "site_id", "visitor_id", "session_id", "timestamp",
    // "properties", in that order.
    QByteArray toJson() const;
    // The wire form: the same with "event" in place of "name".
    QByteArray toTrackPayload() const;

    // Read leniently from a stored entry: "name", else "event", else "unknown"; a missing or
    // unparsable timestamp is `now`. None when a member has the wrong type.
    static std::optional<MorvenaQueuedEvent> fromJson(const QJsonObject& json,
                                                      const QDateTime& now);
    // Whether fromJson would read `json`: every member it reads has the right type.
    static bool isReadable(const QJsonObject& json);

    bool operator==(const MorvenaQueuedEvent&) const = default;
};

// ISO-8601 in UTC with milliseconds and a "Z".
QString morvenaTimestamp(const QDateTime& t);

} // namespace tarvo
