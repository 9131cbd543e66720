#pragma once

#include <QCoreApplication>
#include <QString>
#include <optional>

namespace tarvo {

// One escalation (a "^escalation" message) that asks the user to act.
struct EscalationItem {
    QString id;
    QString actorLabel = QCoreApplication::translate("tarvo::EscalationItem", "Someone");
    QString bodyPreview;
    std::optional<QString> channelSlug;
    std::optional<QString> ackedAt;

    bool operator==(const EscalationItem&) const = default;
};

} // namespace tarvo
