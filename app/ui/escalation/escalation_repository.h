#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <qcorotask.h>

namespace tarvo {

struct EscalationItem {
    QString id;
    QString channelSlug;
    QString bodyPreview;
};

// Unacknowledged escalations of the signed-in user. This build does not fetch them yet.
class EscalationRepository {
public:
    virtual ~EscalationRepository() = default;
    virtual QCoro::Task<QList<EscalationItem>> fetchUnacked(std::optional<QString> email,
                                                            std::optional<QString> userId) {
        co_return QList<EscalationItem>{};
    }
    virtual QCoro::Task<bool> ack(QString id, std::optional<QString> email,
                                  std::optional<QString> userId) {
        co_return false;
    }
};

} // namespace tarvo
