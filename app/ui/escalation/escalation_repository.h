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

// Unacknowledged escalations of the signed-in user, and their acknowledgement.
class EscalationRepository {
public:
    virtual ~EscalationRepository() = default;
    virtual QCoro::Task<QList<EscalationItem>> fetchUnacked(std::optional<QString> email,
                                                            std::optional<QString> userId) = 0;
    virtual QCoro::Task<bool> ack(QString id, std::optional<QString> email,
                                  std::optional<QString> userId) = 0;
};

// Stands in until the platform's escalations are fetched: none, and nothing to acknowledge.
class NullEscalationRepository : public EscalationRepository {
public:
    QCoro::Task<QList<EscalationItem>> fetchUnacked(std::optional<QString>,
                                                    std::optional<QString>) override {
        co_return QList<EscalationItem>{};
    }
    QCoro::Task<bool> ack(QString, std::optional<QString>, std::optional<QString>) override {
        co_return false;
    }
};

} // namespace tarvo
