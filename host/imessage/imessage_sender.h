#pragma once

#include "engine/value.h"

#include <QString>
#include <memory>

namespace tarvo::host {

class AppleScriptRunner;

// Sends iMessages by asking Messages.app through AppleScript. Holds no state of its own, so one
// instance serves the channel and the API server's worker threads at once.
class IMessageSender {
public:
    enum class ScriptStyle { Participant, Buddy };

    explicit IMessageSender(std::shared_ptr<const AppleScriptRunner> runner);

    static QString normalizeAddress(const QString& address);
    static QString sendScript(const QString& address, const QString& body, ScriptStyle style);

    // "ok", "address", "method", "result" on success; "ok" false and "error" otherwise.
    engine::Value::Map send(const QString& address, const QString& body) const;
    // "granted", "status" ("granted", "notDetermined", "denied", "unknown") and "code".
    engine::Value::Map automationStatus() const;

    static engine::Value::Map automationStatusMap(int code);

private:
    std::shared_ptr<const AppleScriptRunner> runner_;
};

} // namespace tarvo::host
