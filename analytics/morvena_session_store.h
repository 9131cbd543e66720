#pragma once

#include <QString>
#include <optional>

namespace tarvo {

namespace platform {
class PreferenceStore;
}
class Clock;

// The visitor id of this installation and the session id, which changes after a pause in use
// of `timeoutMs` or longer.
class MorvenaSessionStore {
public:
    static inline const QString visitorKey = QStringLiteral("morvena_visitor_id");
    static inline const QString sessionKey = QStringLiteral("morvena_session_id");
    static inline const QString userKey = QStringLiteral("morvena_user_id");
    static inline const QString lastActiveKey = QStringLiteral("morvena_last_active_ms");

    MorvenaSessionStore(platform::PreferenceStore* store, const Clock& clock,
                        qint64 timeoutMs = 1800000);

    // Restores or mints the ids. The error when the store cannot keep them.
    std::optional<QString> load();
    // Activity now: a new session after a long enough pause.
    void touch();
    // While held, activity is kept in memory; releasing writes it.
    void holdWrites(bool hold);

    const std::optional<QString>& visitorId() const { return visitorId_; }
    const std::optional<QString>& sessionId() const { return sessionId_; }
    const std::optional<QString>& userId() const { return userId_; }
    qint64 lastActiveMs() const { return lastActiveMs_; }
    qint64 timeoutMs() const { return timeoutMs_; }

private:
    platform::PreferenceStore* store_;
    const Clock& clock_;
    qint64 timeoutMs_;
    std::optional<QString> visitorId_;
    std::optional<QString> sessionId_;
    std::optional<QString> userId_;
    qint64 lastActiveMs_ = 0;
    bool held_ = false;
    bool unsaved_ = false;
};

} // namespace tarvo
