/*
 * Runs AppleScript by starting osascript as a child process and blocks the calling thread until it
 * ends or its time is up. Exit code 0 gives the script's output; other endings go through
 * parseFailure(). Each run has its own process and shares only the timeout.
 */
#include "apple_script_runner.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace tarvo::host {

namespace {

QString osascriptPath() {
    return QStandardPaths::findExecutable(QStringLiteral("osascript"));
}

} // namespace

bool OsascriptRunner::available() const {
    return !osascriptPath().isEmpty();
}

ScriptOutcome OsascriptRunner::parseFailure(const QString& standardError) {
    // "0:5: execution error: Not allowed. (-1743)" gives the message "Not allowed." and the code
    // -1743. The pattern is anchored at the end, so earlier parentheses stay in the message, which
    // may span lines.
    static const QRegularExpression pattern(
        QStringLiteral(R"(execution error:\s*(.*?)\s*\((-?\d+)\)\s*$)"),
        QRegularExpression::DotMatchesEverythingOption);
    ScriptOutcome outcome;
    const QString trimmed = standardError.trimmed();
    const auto match = pattern.match(trimmed);
    if (match.hasMatch()) {
        outcome.errorMessage = match.captured(1);
        outcome.errorCode = match.captured(2).toInt();
    } else if (!trimmed.isEmpty()) {
        outcome.errorMessage = trimmed;
    }
    return outcome;
}

ScriptOutcome OsascriptRunner::run(const QString& source) const {
    const QString program = osascriptPath();
    if (program.isEmpty()) {
        ScriptOutcome outcome;
        outcome.errorMessage = QCoreApplication::translate(
            "tarvo::host::OsascriptRunner", "Sending needs osascript, which this computer does "
                                            "not have. Reading messages works without it.");
        return outcome;
    }
    // The script is one argument, never shell text, so nothing in it is interpreted twice.
    QProcess process;
    process.start(program, {QStringLiteral("-e"), source});
    // The timeout applies to starting and to finishing separately, so one run can take up to twice
    // that long.
    if (!process.waitForStarted(timeoutMs_)) {
        ScriptOutcome outcome;
        outcome.errorMessage =
            QStringLiteral("osascript could not start: ") + process.errorString();
        return outcome;
    }
    // A script that reads standard input sees its end instead of waiting for it.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs_)) {
        process.kill();
        // Gives the killed child up to a second to be reaped before the QProcess is destroyed.
        process.waitForFinished(1000);
        ScriptOutcome outcome;
        outcome.errorMessage = QStringLiteral("osascript did not answer in time");
        return outcome;
    }
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
        ScriptOutcome outcome;
        outcome.ok = true;
        QString result = QString::fromUtf8(process.readAllStandardOutput());
        while (result.endsWith(QLatin1Char('\n')) || result.endsWith(QLatin1Char('\r')))
            result.chop(1);
        outcome.result = result;
        return outcome;
    }
    // With nothing on standard error the outcome is a failure without message or code.
    return parseFailure(QString::fromUtf8(process.readAllStandardError()));
}

} // namespace tarvo::host
