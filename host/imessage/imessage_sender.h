#pragma once

#include "engine/value.h"

#include <QString>
#include <memory>
#include <mutex>
#include <optional>

namespace tarvo::host {

class AppleScriptRunner;

// Sends iMessages by asking Messages.app through AppleScript. Its only state is the automation
// answer, behind a lock, so one instance serves the channel and the API server's worker threads
// at once.
class IMessageSender {
public:
    enum class ScriptStyle { Participant, Buddy };

    explicit IMessageSender(std::shared_ptr<const AppleScriptRunner> runner);

    static QString sendScript(const QString& address, const QString& body, ScriptStyle style);

    // "ok", "address", "method", "result" on success; "ok" false and "error" otherwise.
    engine::Value::Map send(const QString& address, const QString& body) const;
    // "granted", "status" ("granted", "notDetermined", "denied", "unknown") and "code". The
    // question may put a consent prompt in front of the user, so it is asked once and the answer
    // kept; "unknown" without osascript, then asked once osascript is there.
    engine::Value::Map automationStatus() const;
    // Asks again, for when the user is asked on purpose to grant access, and keeps the answer.
    engine::Value::Map refreshAutomationStatus() const;

    static engine::Value::Map automationStatusMap(int code);
    // False where nothing can run the scripts (no osascript): reading still works then.
    bool canSend() const;

private:
    engine::Value::Map automationAnswer(bool askAgain) const;

    std::shared_ptr<const AppleScriptRunner> runner_;
    mutable std::mutex automationMutex_;
    mutable std::optional<engine::Value::Map> automation_;
};

} // namespace tarvo::host
