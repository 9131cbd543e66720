/*
 * Hands out random codes tied to a user id and takes each back at most once. The expiry is fixed
 * at issue, by a clock the caller may replace; issue also sweeps out expired codes, so unused ones
 * do not pile up.
 */
#include "one_time_codes.h"

#include <QByteArray>
#include <QRandomGenerator>

namespace tarvo::standin {

QString randomToken(int bytes) {
    QByteArray raw(bytes, Qt::Uninitialized);
    // fillRange counts 32-bit words: the default 32 bytes are 8 words and encode to 43 characters.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), bytes / 4);
    return QString::fromLatin1(
        raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

OneTimeCodes::OneTimeCodes(int ttlSeconds, NowFunction now)
    : ttlSeconds_(ttlSeconds)
    , now_(now ? std::move(now) : [] { return QDateTime::currentDateTimeUtc(); }) {}

QString OneTimeCodes::issue(const QString& userId) {
    dropExpired();
    const QString code = randomToken();
    codes_.insert(code, {userId, now_().addSecs(ttlSeconds_)});
    return code;
}

std::optional<QString> OneTimeCodes::redeem(const QString& code) {
    const auto it = codes_.constFind(code.trimmed());
    if (it == codes_.constEnd())
        return std::nullopt;
    const Entry entry = it.value();
    // Erased before the expiry test, so a late code is spent too. With 120 seconds, a code issued
    // at 12:00:00 fails from 12:02:00 on.
    codes_.erase(it);
    if (now_() >= entry.expiresAt)
        return std::nullopt;
    return entry.userId;
}

void OneTimeCodes::dropExpired() {
    const QDateTime now = now_();
    codes_.removeIf([&](const auto& it) { return now >= it.value().expiresAt; });
}

} // namespace tarvo::standin
