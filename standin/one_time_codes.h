#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

namespace tarvo::standin {

using NowFunction = std::function<QDateTime()>;

// Unguessable random token, URL-safe (base64url of `bytes` random bytes).
QString randomToken(int bytes = 32);

// One-time sign-in hand-off codes: each redeems once, and only while fresh.
class OneTimeCodes {
public:
    static constexpr int defaultTtlSeconds = 120;

    explicit OneTimeCodes(int ttlSeconds = defaultTtlSeconds, NowFunction now = nullptr);

    QString issue(const QString& userId);
    // The user the code was issued for; none for an unknown, used or expired code.
    std::optional<QString> redeem(const QString& code);
    void clear() { codes_.clear(); }
    void setTtlSeconds(int seconds) { ttlSeconds_ = seconds; }
    int ttlSeconds() const { return ttlSeconds_; }

private:
    struct Entry {
        QString userId;
        QDateTime expiresAt;
    };
    void dropExpired();

    int ttlSeconds_;
    NowFunction now_;
    QHash<QString, Entry> codes_;
};

} // namespace tarvo::standin
