#pragma once

#include <QDateTime>
#include <QPointer>
#include <optional>

namespace tarvo::platform {
class PreferenceStore;
}

namespace tarvo {

class Clock;

// Keeps two browser sign-ins from running at once and the browser from reopening right after a
// completion. One per app: the app object owns it and hands it to whoever signs in.
//
// It also remembers, in the preference store, that this app started a browser sign-in: a
// tarvo://auth/complete link can come from any web page, so a completion is accepted only within
// 15 minutes of a sign-in this app started (also when the completion launches the app).
class NativeLoginGate {
public:
    static inline const QString pendingSignInKey = QStringLiteral("tarvo.auth.browser_started_at");
    static constexpr qint64 inFlightSeconds = 90;
    static constexpr qint64 recentlyCompletedSeconds = 45;
    static constexpr qint64 completionWindowSeconds = 15 * 60;

    // `store` may be null: then no completion is ever accepted.
    NativeLoginGate(const Clock& clock, platform::PreferenceStore* store);

    // Refuses while a sign-in is in flight or one completed recently; else records the start.
    bool tryBegin();
    void markComplete();
    bool inFlight() const;
    bool recentlyCompleted() const;

    // The browser was opened for a sign-in: remember it for the completion check.
    void recordBrowserSignInStarted();
    // True, and forgotten, when this app started a sign-in in the last 15 minutes.
    bool consumeBrowserSignIn();
    // The user cancelled the browser sign-in: forgotten, and no longer in flight.
    void cancelBrowserSignIn();

private:
    QDateTime now() const;
    bool within(const std::optional<QDateTime>& at, qint64 seconds) const;

    const Clock& clock_;
    QPointer<platform::PreferenceStore> store_;
    std::optional<QDateTime> startedAt_;
    std::optional<QDateTime> completedAt_;
};

} // namespace tarvo
