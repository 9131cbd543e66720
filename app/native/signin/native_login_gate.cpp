#include "native_login_gate.h"

#include "platform/preferences/preference_store.h"
#include "support/clock.h"

#include <QPointer>

namespace tarvo {

namespace {

struct GateState {
    Clock* clock = nullptr;
    QPointer<platform::PreferenceStore> store;
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> completedAt;
};

GateState& state() {
    static GateState s;
    return s;
}

QDateTime now() {
    return (state().clock ? state().clock : &Clock::system())->now();
}

bool within(const std::optional<QDateTime>& at, qint64 seconds) {
    if (!at)
        return false;
    const qint64 ms = at->msecsTo(now());
    return ms >= 0 && ms < seconds * 1000;
}

} // namespace

void NativeLoginGate::setClock(Clock* clock) {
    state().clock = clock;
}
void NativeLoginGate::setStore(platform::PreferenceStore* store) {
    state().store = store;
}

void NativeLoginGate::reset() {
    state().startedAt.reset();
    state().completedAt.reset();
}

bool NativeLoginGate::inFlight() {
    return within(state().startedAt, inFlightSeconds);
}

bool NativeLoginGate::recentlyCompleted() {
    return within(state().completedAt, recentlyCompletedSeconds);
}

bool NativeLoginGate::tryBegin() {
    if (inFlight() || recentlyCompleted())
        return false;
    state().startedAt = now();
    return true;
}

void NativeLoginGate::markComplete() {
    state().completedAt = now();
}

void NativeLoginGate::recordBrowserSignInStarted() {
    if (state().store)
        state().store->setString(pendingSignInKey, QString::number(now().toMSecsSinceEpoch()));
}

bool NativeLoginGate::consumeBrowserSignIn() {
    if (!state().store)
        return false;
    const auto stored = state().store->getString(pendingSignInKey);
    if (!stored)
        return false;
    bool ok = false;
    const qint64 ms = stored->toLongLong(&ok);
    state().store->remove(pendingSignInKey);
    if (!ok)
        return false;
    return within(QDateTime::fromMSecsSinceEpoch(ms), completionWindowSeconds);
}

} // namespace tarvo
