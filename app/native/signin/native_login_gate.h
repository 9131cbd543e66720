#pragma once

#include <QDateTime>
#include <optional>

namespace tarvo::platform {
class PreferenceStore;
}

namespace tarvo {

class Clock;

// Keeps two browser sign-ins from running at once and the browser from reopening right after a
// completion. Process-wide.
//
// It also remembers, in the preference store, that this app started a browser sign-in: a
// tarvo://auth/complete link can come from any web page, so a completion is accepted only within
// 15 minutes of a sign-in this app started (also when the completion launches the app).
class NativeLoginGate {
public:
    NativeLoginGate() = delete;

    static inline const QString pendingSignInKey = QStringLiteral("tarvo.auth.browser_started_at");
    static constexpr qint64 inFlightSeconds = 90;
    static constexpr qint64 recentlyCompletedSeconds = 45;
    static constexpr qint64 completionWindowSeconds = 15 * 60;

    static void setClock(Clock* clock);
    static void setStore(platform::PreferenceStore* store);
    // Forget everything; tests start each case from a fresh process state.
    static void reset();

    // Refuses while a sign-in is in flight or one completed recently; else records the start.
    static bool tryBegin();
    static void markComplete();
    static bool inFlight();
    static bool recentlyCompleted();

    // The browser was opened for a sign-in: remember it for the completion check.
    static void recordBrowserSignInStarted();
    // True, and forgotten, when this app started a sign-in in the last 15 minutes.
    static bool consumeBrowserSignIn();
};

} // namespace tarvo
