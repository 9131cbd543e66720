#pragma once

#include "native/escalations/escalation_repository.h"

namespace tarvo::test {

// Escalations waiting on a pretend server: a fetch answers what waits (or fails), an ack
// removes one when the server takes it.
class ScriptedEscalations : public EscalationRepository {
public:
    QList<EscalationItem> waiting;
    bool acceptAcks = true;
    bool failFetches = false;
    int fetches = 0;

    QCoro::Task<std::optional<QList<EscalationItem>>>
    fetchUnacked(std::optional<QString>, std::optional<QString>) override {
        ++fetches;
        if (failFetches)
            co_return std::nullopt;
        co_return QList<EscalationItem>(waiting);
    }
    QCoro::Task<bool> ack(QString id, std::optional<QString>, std::optional<QString>) override {
        const bool accepted = acceptAcks;
        if (accepted)
            waiting.removeIf([&id](const EscalationItem& item) { return item.id == id; });
        co_return accepted;
    }
    // One more waiting, with a preview that names it.
    void add(const QString& id, std::optional<QString> channel = std::nullopt) {
        EscalationItem item;
        item.id = id;
        item.bodyPreview = QStringLiteral("look at ") + id;
        item.channelSlug = std::move(channel);
        waiting << item;
    }
};

} // namespace tarvo::test
