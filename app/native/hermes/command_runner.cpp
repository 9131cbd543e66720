#include "command_runner.h"

#include <QProcess>
#include <QTimer>
#include <memory>
#include <qcorosignal.h>

namespace tarvo {

namespace {

// One wait for a process to end or for the limit, whichever comes first. It owns every
// connection it makes, so nothing of it fires after it is gone.
class ProcessWait : public QObject {
    Q_OBJECT
public:
    ProcessWait(QProcess* process, int limitMs) {
        connect(process, &QProcess::finished, this, [this] { settle(true); });
        connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart || error == QProcess::Crashed)
                settle(true);
        });
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] { settle(false); });
        timer_.start(limitMs);
    }
    bool settled() const { return settled_; }
    bool ended() const { return ended_; }
Q_SIGNALS:
    void done();

private:
    void settle(bool ended) {
        if (settled_)
            return;
        settled_ = true;
        ended_ = ended;
        timer_.stop();
        Q_EMIT done();
    }
    QTimer timer_;
    bool settled_ = false;
    bool ended_ = false;
};

} // namespace

QCoro::Task<std::optional<int>> CommandRunner::run(Command command) const {
    const int limit = timeoutMs_;
    // Owned by this frame until the wait is over.
    auto process = std::make_unique<QProcess>();
    process->setProgram(command.program);
    process->setArguments(command.arguments);
    process->setProcessEnvironment(command.environment);
    if (!command.workingDirectory.isEmpty())
        process->setWorkingDirectory(command.workingDirectory);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto wait = std::make_unique<ProcessWait>(process.get(), limit);
    process->start(QIODevice::ReadOnly);
    if (!wait->settled())
        co_await qCoro(wait.get(), &ProcessWait::done);
    const bool ended = wait->ended();
    wait.reset();
    if (!ended) {
        // Still running at the limit: a program that stays in the foreground (`hermes desktop`
        // does). It was started, and it is the user's now: left running, freed when it ends.
        QProcess* running = process.release();
        QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
        co_return 0;
    }
    if (process->error() == QProcess::FailedToStart ||
        process->exitStatus() != QProcess::NormalExit)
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

#include "command_runner.moc"
