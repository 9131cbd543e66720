#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcorotask.h>

namespace tarvo {

// One outside program, started with its arguments as given: never through a shell.
struct Command {
    QString program;
    QStringList arguments;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString workingDirectory;
};

class CommandRunner {
public:
    // A run still going after `timeoutMs` is no longer waited for: it counts as started (exit
    // code 0) and goes on running.
    explicit CommandRunner(int timeoutMs = 30000)
        : timeoutMs_(timeoutMs) {}
    virtual ~CommandRunner() = default;

    // The exit code (0 for one still running at the limit); none when it could not start or
    // crashed.
    virtual QCoro::Task<std::optional<int>> run(Command command) const;
    // Started and left to itself; false when it could not start.
    virtual bool startDetached(const Command& command) const;

private:
    int timeoutMs_;
};

} // namespace tarvo
