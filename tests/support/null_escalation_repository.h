#pragma once

#include "native/escalations/escalation_repository.h"

namespace tarvo {

// An escalation repository for tests: no escalations, nothing to acknowledge, no request.
class NullEscalationRepository : public EscalationRepository {
public:
    QCoro::Task<std::optional<QList<EscalationItem>>>
    fetchUnacked(std::optional<QString>, std::optional<QString>) override {
        co_return QList<EscalationItem>{};
    }
    QCoro::Task<bool> ack(QString, std::optional<QString>, std::optional<QString>) override {
        co_return false;
    }
};

} // namespace tarvo
