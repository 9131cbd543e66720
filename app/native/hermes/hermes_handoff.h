#pragma once

#include "base/clock.h"

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace tarvo {

// One piece of work handed to the Hermes agent. A plain value: every change makes a new record.
// A record made without `createdAt` takes the clock's time when it is copied or serialised.
struct HermesHandoffV1 {
    // The JSON form, members in the order they are written (QJsonObject would sort them).
    using JsonMembers = QList<std::pair<QString, QJsonValue>>;

    struct Changes {
        std::optional<QString> returnUrl{};
        std::optional<QString> successCriteria{};
        std::optional<QString> surface{};
    };

    static inline const QString clipboardMarker = QStringLiteral("TARVO_HERMES_HANDOFF:");

    QString source = QStringLiteral("tarvo");
    QString target = QStringLiteral("hermes-desktop");
    QString surface = QStringLiteral("desktop");
    std::optional<QString> tenant;
    std::optional<QString> channel;
    std::optional<QString> workspaceUrl;
    std::optional<QString> returnUrl;
    std::optional<QString> repo;
    std::optional<QString> projectPath;
    QString agentId = QStringLiteral("hermes");
    std::optional<QString> sessionId;
    QStringList skills{QStringLiteral("tarvo-workspace")};
    QString mode = QStringLiteral("build");
    std::optional<QString> prompt;
    std::optional<QString> successCriteria;
    std::optional<QString> fleetMessageId;
    std::optional<QString> createdAt;

    // From a link's decoded query parameters; missing keys take their defaults.
    static HermesHandoffV1 fromQuery(const QMap<QString, QString>& query, const Clock& clock);

    // tarvo://hermes/return?status=done[&channel=...], form-encoded.
    static QString returnDeepLink(const std::optional<QString>& channel);

    // The current time as written into the record: ISO-8601 UTC with milliseconds and "Z".
    static QString timestamp(const Clock& clock);

    JsonMembers toJson(const Clock& clock) const;
    QString toJsonText(const Clock& clock) const;
    QString toClipboardText(const Clock& clock) const;

    HermesHandoffV1 withDefaultReturn(const Clock& clock) const;
    HermesHandoffV1 copyWith(const Changes& changes, const Clock& clock) const;

    // The non-empty skills joined with ",", as `hermes -s` takes them.
    QString skillsFlag() const;
};

} // namespace tarvo
