#pragma once

#include <QString>
#include <optional>

namespace tarvo::host {

// What running one AppleScript gave: its result text, or the scripting system's error.
struct ScriptOutcome {
    bool ok = false;
    QString result;
    std::optional<QString> errorMessage;
    std::optional<int> errorCode;
};

// Runs AppleScript source. Implementations must be callable from several threads at once.
class AppleScriptRunner {
public:
    virtual ~AppleScriptRunner() = default;
    virtual bool available() const = 0;
    virtual ScriptOutcome run(const QString& source) const = 0;
};

// `osascript -e <source>` when the system has osascript on PATH; otherwise every run fails and
// says that sending needs it.
class OsascriptRunner : public AppleScriptRunner {
public:
    explicit OsascriptRunner(int timeoutMs = 30000)
        : timeoutMs_(timeoutMs) {}
    bool available() const override;
    ScriptOutcome run(const QString& source) const override;

    // osascript reports "<range>: execution error: <message> (<code>)" on standard error.
    static ScriptOutcome parseFailure(const QString& standardError);

private:
    int timeoutMs_;
};

} // namespace tarvo::host
