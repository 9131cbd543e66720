#include "command_runner.h"

#include <QProcess>
#include <memory>
#include <qcoroprocess.h>

namespace tarvo {

QCoro::Task<std::optional<int>> CommandRunner::run(Command command) const {
    const int limit = timeoutMs_;
    // Owned by this frame until the wait is over: its signals wake us.
    auto process = std::make_unique<QProcess>();
    process->setProgram(command.program);
    process->setArguments(command.arguments);
    process->setProcessEnvironment(command.environment);
    if (!command.workingDirectory.isEmpty())
        process->setWorkingDirectory(command.workingDirectory);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto waits = qCoro(*process);
    const std::chrono::milliseconds wait(limit);
    const bool started = co_await waits.start(QIODevice::ReadOnly, wait);
    if (!started)
        co_return std::nullopt;
    const bool finished = co_await waits.waitForFinished(wait);
    if (!finished) {
        // Still running at the limit: a program that stays in the foreground (`hermes desktop`
        // does). It was started, and it is the user's now: left running, freed when it ends.
        QProcess* running = process.release();
        QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
        co_return 0;
    }
    if (process->exitStatus() != QProcess::NormalExit)
        co_return std::nullopt;
    co_return process->exitCode();
}

bool CommandRunner::startDetached(const Command& command) const {
    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    process.setProcessEnvironment(command.environment);
    if (!command.workingDirectory.isEmpty())
        process.setWorkingDirectory(command.workingDirectory);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

} // namespace tarvo
