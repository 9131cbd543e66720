/*
 * Maps random tokens to a user, a host and an expiry time. create() hands out a new token, and
 * userFor() gives the user back only before the expiry time and on the host the token was made
 * for.
 */
#include "session_store.h"

namespace tarvo::standin {

SessionStore::SessionStore(NowFunction now)
    : now_(now ? std::move(now) : [] { return QDateTime::currentDateTimeUtc(); }) {}

QString SessionStore::create(const QString& userId, const QString& host) {
    const QDateTime now = now_();
    // Expired entries are purged here, because userFor() is const and merely refuses them.
    sessions_.removeIf([&](const auto& it) { return now >= it.value().expiresAt; });
    const QString token = randomToken();
    sessions_.insert(token, {userId, host, now.addSecs(lifetimeSeconds)});
    return token;
}

std::optional<QString> SessionStore::userFor(const QString& token, const QString& host) const {
    if (token.isEmpty())
        return std::nullopt;
    const auto it = sessions_.constFind(token);
    if (it == sessions_.constEnd() || it->host != host || now_() >= it->expiresAt)
        return std::nullopt;
    return it->userId;
}

} // namespace tarvo::standin
