/*
 * Decides from timestamps whether a browser sign-in may start and whether a completion belongs to
 * one. The start and completion times live in memory, while the browser's start time goes through
 * the preference store and so outlasts a restart.
 */
#include "native_login_gate.h"

#include "base/clock.h"
#include "platform/preferences/preference_store.h"

namespace tarvo {

NativeLoginGate::NativeLoginGate(const Clock& clock, platform::PreferenceStore* store)
    : clock_(clock)
    , store_(store) {}

QDateTime NativeLoginGate::now() const {
    return clock_.now();
}

bool NativeLoginGate::within(const std::optional<QDateTime>& at, qint64 seconds) const {
    if (!at)
        return false;
    // A time in the future, as after the clock was set back, is not within the window. The end is
    // exclusive: for 90 seconds, 89999 ms passes and 90000 does not.
    const qint64 ms = at->msecsTo(now());
    return ms >= 0 && ms < seconds * 1000;
}

bool NativeLoginGate::inFlight() const {
    return within(startedAt_, inFlightSeconds);
}

bool NativeLoginGate::recentlyCompleted() const {
    return within(completedAt_, recentlyCompletedSeconds);
}

bool NativeLoginGate::tryBegin() {
    if (inFlight() || recentlyCompleted())
        return false;
    startedAt_ = now();
    return true;
}

void NativeLoginGate::markComplete() {
    completedAt_ = now();
}

void NativeLoginGate::recordBrowserSignInStarted() {
    if (store_)
        store_->setString(pendingSignInKey, QString::number(now().toMSecsSinceEpoch()));
}

bool NativeLoginGate::consumeBrowserSignIn() {
    if (!store_)
        return false;
    const auto stored = store_->getString(pendingSignInKey);
    if (!stored)
        return false;
    bool ok = false;
    const qint64 ms = stored->toLongLong(&ok);
    // Removed before the value is judged, so an unreadable or expired entry is used up too, and a
    // second completion finds nothing.
    store_->remove(pendingSignInKey);
    if (!ok)
        return false;
    return within(QDateTime::fromMSecsSinceEpoch(ms), completionWindowSeconds);
}

void NativeLoginGate::cancelBrowserSignIn() {
    startedAt_.reset();
    if (store_)
        store_->remove(pendingSignInKey);
}

} // namespace tarvo
