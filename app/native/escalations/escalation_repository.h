#pragma once

#include "native/http/http_client.h"
#include "ui/escalation/escalation_item.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcorotask.h>

namespace tarvo {

// The signed-in user's unacknowledged escalations on the workspace API, and their
// acknowledgement. Never fails to the caller: a failed fetch is none (told apart from an empty
// inbox), a failed ack false.
class EscalationRepository {
public:
    EscalationRepository() = default;
    virtual ~EscalationRepository() = default;

    virtual QCoro::Task<std::optional<QList<EscalationItem>>>
    fetchUnacked(std::optional<QString> email, std::optional<QString> userId);
    virtual QCoro::Task<bool> ack(QString id, std::optional<QString> email,
                                  std::optional<QString> userId);

    // The items of a timeline answer still waiting, in the server's order; none when the body
    // or any item of it is malformed.
    static std::optional<QList<EscalationItem>> parseUnacked(const QByteArray& body);
    // The ack path with `id` as one encoded segment, so no id can reach another path.
    static QString ackPath(const QString& id);

private:
    HttpClient http_;
};

} // namespace tarvo
