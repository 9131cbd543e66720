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
    // A run that takes longer than `timeoutMs` is killed and counts as failed.
    explicit CommandRunner(int timeoutMs = 30000)
        : timeoutMs_(timeoutMs) {}
    virtual ~CommandRunner() = default;

    // The exit code; none when it could not start, crashed or was killed at the limit.
    virtual QCoro::Task<std::optional<int>> run(Command command) const;
    // Started and left to itself; false when it could not start.
    virtual bool startDetached(const Command& command) const;

private:
    int timeoutMs_;
};

} // namespace tarvo
