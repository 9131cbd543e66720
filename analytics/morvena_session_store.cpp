/*
 * Keeps the visitor, session and user ids in memory and mirrors them to the preference store. load
 * restores them and has to run first, since it sets the activity time that touch measures pauses
 * against. Later activity goes through touch, which writes at once or, while held, only marks the
 * state unsaved for holdWrites to flush.
 */
#include "morvena_session_store.h"

#include "base/clock.h"
#include "morvena_ids.h"
#include "platform/preferences/preference_store.h"

namespace tarvo {

namespace {

// An empty stored id counts as none, so load mints a new one.
std::optional<QString> nonEmpty(std::optional<QString> s) {
    if (s && s->isEmpty())
        return std::nullopt;
    return s;
}

} // namespace

MorvenaSessionStore::MorvenaSessionStore(platform::PreferenceStore* store, const Clock& clock,
                                         qint64 timeoutMs)
    : store_(store)
    , clock_(clock)
    , timeoutMs_(timeoutMs) {}

std::optional<QString> MorvenaSessionStore::load() {
    if (!store_)
        return QStringLiteral("no preference store");
    const QDateTime now = clock_.now();
    // One write for the three: at a first start each would be a synced file write of its own.
    QList<std::pair<QString, QString>> writes;
    visitorId_ = nonEmpty(store_->getString(visitorKey));
    if (!visitorId_)
        visitorId_ = mintMorvenaId(QStringLiteral("v"), now);
    writes.append({visitorKey, *visitorId_});

    userId_ = nonEmpty(store_->getString(userKey));

    const qint64 nowMs = now.toMSecsSinceEpoch();
    const qint64 last = store_->getString(lastActiveKey).value_or(QString()).toLongLong();
    sessionId_ = nonEmpty(store_->getString(sessionKey));
    // Missing or non-numeric text gives a last of 0 and so a new session. With the default timeout
    // of 1800000, a pause of 1799999 keeps the session and 1800000 ends it. A clock set back gives
    // a negative pause, which also keeps it.
    if (!sessionId_ || last < 1 || nowMs - last >= timeoutMs_) {
        sessionId_ = mintMorvenaId(QStringLiteral("s"), now);
        writes.append({sessionKey, *sessionId_});
    }
    lastActiveMs_ = nowMs;
    writes.append({lastActiveKey, QString::number(nowMs)});
    // None of them was written: the first names the failure, as it always has.
    if (!store_->setStrings(writes))
        return QStringLiteral("cannot write ") + visitorKey + QStringLiteral(" to ") +
               store_->path();
    return std::nullopt;
}

void MorvenaSessionStore::touch() {
    const QDateTime now = clock_.now();
    const qint64 nowMs = now.toMSecsSinceEpoch();
    // Before the first recorded activity there is no pause to measure, so no session is minted
    // here.
    if (lastActiveMs_ > 0 && nowMs - lastActiveMs_ >= timeoutMs_) {
        sessionId_ = mintMorvenaId(QStringLiteral("s"), now);
        if (store_ && !held_)
            store_->setString(sessionKey, *sessionId_);
    }
    lastActiveMs_ = nowMs;
    if (held_) {
        unsaved_ = true;
        return;
    }
    // A failed write here only costs the session's continuity after a restart.
    if (store_)
        store_->setString(lastActiveKey, QString::number(nowMs));
}

void MorvenaSessionStore::holdWrites(bool hold) {
    held_ = hold;
    if (held_ || !unsaved_ || !store_)
        return;
    unsaved_ = false;
    // unsaved_ does not tell whether the session changed while held, so its id is written along
    // with the time.
    if (sessionId_)
        store_->setString(sessionKey, *sessionId_);
    store_->setString(lastActiveKey, QString::number(lastActiveMs_));
}

} // namespace tarvo
