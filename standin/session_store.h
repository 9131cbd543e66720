#pragma once

#include "one_time_codes.h"

#include <QHash>
#include <QString>
#include <optional>

namespace tarvo::standin {

// Web sessions behind the cookie; each is valid only on the origin that set it.
class SessionStore {
public:
    static constexpr int lifetimeSeconds = 12 * 3600;

    explicit SessionStore(NowFunction now = nullptr);

    QString create(const QString& userId, const QString& host);
    std::optional<QString> userFor(const QString& token, const QString& host) const;
    void clear() { sessions_.clear(); }

private:
    struct Session {
        QString userId;
        QString host;
        QDateTime expiresAt;
    };
    NowFunction now_;
    QHash<QString, Session> sessions_;
};

} // namespace tarvo::standin
