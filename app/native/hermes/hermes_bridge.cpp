/*
 * Launches the Hermes agent with a handoff and probes whether it is installed and its local
 * services answer. A launch completes the handoff, has it checked, puts it on the clipboard and
 * then tries one way of starting after another until one works, with the documentation page as the
 * last resort. Desktop surfaces fall back to the command-line tool, but the command-line surfaces
 * do not fall back to the desktop. The result of the last probe is kept and steers later launches,
 * and every program started gets its environment from the options.
 */
#include "hermes_bridge.h"

#include "base/clock.h"
#include "native/hermes/desktop_entry_exec.h"
#include "native/hermes/hermes_launch_check.h"
#include "native/hermes/hermes_quoting.h"
#include "native/http/http_client.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarvo {

namespace {

const QString kDefaultCriteria =
    QStringLiteral("Return to TARVO with a short status summary via returnUrl");
const QString kCli = QStringLiteral("cli");
const QString kCliQuery = QStringLiteral("cli-query");
const QString kDesktop = QStringLiteral("desktop");
const QString kGio = QStringLiteral("gio");
const QString kLaunch = QStringLiteral("launch");
const QString kCwdFlag = QStringLiteral("--cwd");
const QString kCwdVariable = QStringLiteral("HERMES_DESKTOP_CWD");
const QString kDefaultSkills = QStringLiteral("tarvo-workspace");
const QString kNotInstalled = QCoreApplication::translate(
    "tarvo::HermesBridge", "Hermes not installed; docs opened + handoff on clipboard");
const QString kCouldNotLaunch = QCoreApplication::translate(
    "tarvo::HermesBridge",
    "Could not launch Hermes; handoff on clipboard. Try: hermes desktop  or  hermes "
    "-s tarvo-workspace");
const QString kServeStatusPath = QStringLiteral("/api/status");
const QString kServeRootPath = QStringLiteral("/");
const QString kGatewayPath = QStringLiteral("/health");

const QString kEntryMessage = QCoreApplication::translate(
    "tarvo::HermesBridge", "Opened Hermes via com.nousresearch.hermes; handoff on clipboard");

// Messages are built outside the coroutines: GCC 12 mishandles string literals in their frames.
QString cliDesktopMessage(const std::optional<QString>& cwd, const QString& mode) {
    if (cwd)
        return QCoreApplication::translate("tarvo::HermesBridge", "Opened hermes desktop --cwd ") +
               *cwd + QCoreApplication::translate("tarvo::HermesBridge", " (handoff on clipboard)");
    return QCoreApplication::translate("tarvo::HermesBridge",
                                       "Opened hermes desktop (handoff on clipboard, mode=") +
           mode + u')';
}

QString appMessage(const std::optional<QString>& cwd, const QString& mode) {
    if (cwd)
        return QCoreApplication::translate("tarvo::HermesBridge",
                                           "Opened Hermes.app with HERMES_DESKTOP_CWD=") +
               *cwd + QCoreApplication::translate("tarvo::HermesBridge", "; handoff on clipboard");
    return QCoreApplication::translate("tarvo::HermesBridge",
                                       "Opened Hermes.app with handoff on clipboard (") +
           mode + u')';
}

// The static outlives every coroutine frame, so a reference to it stays valid across suspensions.
const Clock& systemClock() {
    static const Clock clock;
    return clock;
}

QUrl withPath(QUrl origin, const QString& path) {
    origin.setPath(path);
    return origin;
}

// The arguments that make a terminal emulator run one program with its arguments.
QStringList runFlagFor(const QString& terminal) {
    if (terminal == QLatin1String("gnome-terminal"))
        return {QStringLiteral("--")};
    if (terminal == QLatin1String("xfce4-terminal"))
        return {QStringLiteral("-x")};
    // These two take the program and its arguments directly, with no flag in front.
    if (terminal == QLatin1String("kitty") || terminal == QLatin1String("foot"))
        return {};
    return {QStringLiteral("-e")};
}

} // namespace

HermesBridge::HermesBridge()
    : HermesBridge(Options{}) {}

// runner_ reads the timeout from options_, not from the moved-from parameter, so options_ has to
// stay declared before runner_ in the class.
HermesBridge::HermesBridge(Options options)
    : options_(std::move(options))
    , runner_(options_.commandTimeoutMs)
    , http_(std::make_unique<HttpClient>()) {
    // Probes only look at the status.
    http_->setBodyLimit(64 * 1024);
}

HermesBridge::~HermesBridge() = default;

// Once the client is gone, isUp() answers false without a request, so a later probe() shows both
// services offline. Launching does not use the client.
void HermesBridge::dispose() {
    http_.reset();
}

HermesHandoffV1 HermesBridge::handoffForWorkspace(const QString& mode, const QString& prompt,
                                                  const QString& workspaceUrl,
                                                  const WorkspaceHandoff& extra,
                                                  const Clock& clock) {
    HermesHandoffV1 handoff;
    handoff.source = QStringLiteral("tarvo");
    handoff.target = QStringLiteral("hermes-desktop");
    handoff.surface = extra.surface;
    handoff.tenant = extra.tenant;
    handoff.channel = extra.channel;
    handoff.workspaceUrl = workspaceUrl;
    handoff.agentId = QStringLiteral("hermes");
    handoff.skills = QStringList{kDefaultSkills};
    handoff.mode = mode;
    handoff.prompt = prompt;
    handoff.successCriteria = extra.successCriteria.value_or(kDefaultCriteria);
    handoff.createdAt = HermesHandoffV1::timestamp(clock);
    // Fills in a return link built from the channel, so the channel must be set before this call.
    return handoff.withDefaultReturn(clock);
}

QCoro::Task<bool> HermesBridge::isUp(QUrl url) {
    if (!http_)
        co_return false;
    const HttpResponse response = co_await http_->get(url, {}, options_.probeTimeoutMs);
    // Anything that answers below 500 is listening, even with 401 or 404.
    co_return response.error.isEmpty() && response.status >= 200 && response.status <= 499;
}

// Looks for the installed programs first, then asks the services one after another, so unanswered
// requests add up their timeouts.
QCoro::Task<HermesBridgeStatus> HermesBridge::probe() {
    HermesBridgeStatus status;
    status.appPath = findHermesApp(options_.environment);
    status.cliPath = findHermesCli(options_.environment);
    status.presence =
        HermesBridgeStatus::presenceOf(status.appPath.has_value(), status.cliPath.has_value());
    const QUrl serveStatus = withPath(options_.serveOrigin, kServeStatusPath);
    const QUrl serveRoot = withPath(options_.serveOrigin, kServeRootPath);
    const QUrl gateway = withPath(options_.gatewayOrigin, kGatewayPath);
    status.serveOnline = co_await isUp(serveStatus);
    // Since a 404 already counts as up, the root is tried just when the status path gave no usable
    // answer, such as a refused connection or a 500.
    if (!status.serveOnline)
        status.serveOnline = co_await isUp(serveRoot);
    status.gatewayOnline = co_await isUp(gateway);
    // openWithHandoff() reuses this status instead of probing again, so a change on the machine is
    // noticed only after another probe().
    lastStatus_ = status;
    co_return status;
}

Command HermesBridge::command(const QString& program, const QStringList& arguments,
                              const std::optional<QString>& cwd) const {
    Command command;
    command.program = program;
    command.arguments = arguments;
    command.environment = options_.environment.variables;
    // The directory is passed both as a variable and as the process's own working directory.
    // Without one, neither is set here and the environment stays as the options give it.
    if (cwd) {
        command.environment.insert(kCwdVariable, *cwd);
        command.workingDirectory = *cwd;
    }
    return command;
}

// Returns the message of the first way that worked, or none so that the caller can fall back. The
// parameters are taken by value because the coroutine uses them again after it has been suspended.
QCoro::Task<std::optional<QString>> HermesBridge::desktopLaunch(HermesHandoffV1 handoff,
                                                                HermesBridgeStatus status,
                                                                std::optional<QString> cwd) {
    if (status.cliPath) {
        QStringList arguments{kDesktop};
        if (cwd)
            arguments << kCwdFlag << *cwd;
        const Command desktop = command(*status.cliPath, arguments, cwd);
        const std::optional<int> exit = co_await runner_.run(desktop);
        // Zero also stands for a program still running at the time limit. A crash or failed start
        // gives no exit code, which does not equal 0, so the desktop entry is tried next.
        if (exit == 0)
            co_return cliDesktopMessage(cwd, handoff.mode);
    }
    if (!status.appPath)
        co_return std::nullopt;
    // The desktop entry, as the desktop itself would start it.
    const QString gioPath = findProgram(kGio);
    if (!gioPath.isEmpty()) {
        const Command gio = command(gioPath, {kLaunch, *status.appPath}, cwd);
        const std::optional<int> exit = co_await runner_.run(gio);
        if (exit == 0)
            co_return appMessage(cwd, handoff.mode);
    }
    // Without gio: the entry's own command line, split without a shell.
    const QStringList exec = desktopEntryCommand(*status.appPath);
    // An absolute program path is used as it stands, and other names are searched for in the
    // launch environment's PATH. An unusable Exec line leaves the program empty, which skips the
    // start below.
    const QString program = exec.isEmpty()                         ? QString()
                            : QFileInfo(exec.first()).isAbsolute() ? exec.first()
                                                                   : findProgram(exec.first());
    // The first word is the program, so mid(1) passes on the rest. Here success means that the
    // process started; its exit code is not awaited.
    if (!program.isEmpty() && runner_.startDetached(command(program, exec.mid(1), cwd)))
        co_return kEntryMessage;
    co_return std::nullopt;
}

QString HermesBridge::findProgram(const QString& name) const {
    // The launch environment's PATH, not this process's: that is where the user's programs are.
    const QStringList path = options_.environment.variables.value(QStringLiteral("PATH"))
                                 .split(u':', Qt::SkipEmptyParts);
    // The early return matters: given an empty list, findExecutable would search this process's
    // own PATH instead.
    return path.isEmpty() ? QString() : QStandardPaths::findExecutable(name, path);
}

// Picks the first listed terminal that is installed. With gnome-terminal and the default skills
// the command is: gnome-terminal -- <cliPath> -s tarvo-workspace. If that terminal then fails to
// start, no other one is tried.
std::optional<Command> HermesBridge::terminalCommand(const QString& cliPath, const QString& skills,
                                                     const std::optional<QString>& cwd) const {
    for (const QString& terminal : options_.terminals) {
        const QString found = findProgram(terminal);
        if (found.isEmpty())
            continue;
        return command(
            found, runFlagFor(terminal) + QStringList{cliPath, QStringLiteral("-s"), skills}, cwd);
    }
    return std::nullopt;
}

// Tries up to three detached starts in order: a one-off chat query, the tool in a terminal, and
// the tool alone. None comes back when the tool was not found or no start succeeded.
std::optional<QString> HermesBridge::terminalLaunch(const HermesHandoffV1& handoff,
                                                    const HermesBridgeStatus& status,
                                                    const std::optional<QString>& cwd) const {
    if (!status.cliPath)
        return std::nullopt;
    const QString& cli = *status.cliPath;
    QString skills = handoff.skillsFlag();
    if (skills.isEmpty())
        skills = kDefaultSkills;
    const QString prompt = handoff.prompt.value_or(QString()).trimmed();
    // The prompt was trimmed above, so one of blanks alone counts as missing and the handoff goes
    // on to the terminal.
    if (handoff.surface.toLower() == kCliQuery && !prompt.isEmpty()) {
        const Command query = command(
            cli,
            {QStringLiteral("-s"), skills, QStringLiteral("chat"), QStringLiteral("-q"), prompt},
            cwd);
        if (runner_.startDetached(query)) {
            return QCoreApplication::translate("tarvo::HermesBridge",
                                               "Started hermes chat -q with -s ") +
                   skills +
                   (cwd ? QString(QCoreApplication::translate("tarvo::HermesBridge", " (cwd ") +
                                  *cwd + u')')
                        : QString()) +
                   QCoreApplication::translate("tarvo::HermesBridge", "; handoff on clipboard");
        }
    }
    if (const std::optional<Command> terminal = terminalCommand(cli, skills, cwd);
        terminal && runner_.startDetached(*terminal)) {
        return QCoreApplication::translate("tarvo::HermesBridge",
                                           "Opened Terminal with hermes -s ") +
               skills +
               QCoreApplication::translate(
                   "tarvo::HermesBridge",
                   "; handoff on clipboard. Paste or run /tarvo-workspace skill. Resume "
                   "later: hermes -c");
    }
    // Reached when no terminal was found or the chosen one did not start.
    if (runner_.startDetached(command(cli, {QStringLiteral("-s"), skills}, cwd)))
        return QCoreApplication::translate("tarvo::HermesBridge", "Started hermes -s ") + skills +
               QCoreApplication::translate("tarvo::HermesBridge",
                                           " (detached); handoff on clipboard");
    return std::nullopt;
}

QCoro::Task<HermesLaunchResult> HermesBridge::openWithHandoff(HermesHandoffV1 handoff) {
    const Clock& clock = options_.clock ? *options_.clock : systemClock();
    // The check, the clipboard text and the launch all use this completed copy, so they agree on
    // the return link.
    const HermesHandoffV1 ready = handoff.withDefaultReturn(clock);
    // Checked before anything runs or reaches the clipboard: nothing of a refused hand-off is
    // used.
    if (const std::optional<QString> problem = hermesLaunchProblem(ready, options_.environment))
        co_return HermesLaunchResult{*problem, ready};
    // Done before any start, because the messages below tell the user that the handoff is on the
    // clipboard, even when launching fails.
    if (options_.setClipboard)
        options_.setClipboard(ready.toClipboardText(clock));
    // Probing happens only when no status is known yet, so a launch after an earlier probe does
    // not wait for the services.
    if (!lastStatus_)
        co_await probe();
    const HermesBridgeStatus status = lastStatus_.value_or(HermesBridgeStatus{});
    const std::optional<QString> cwd = hermesWorkingDirectory(ready, options_.environment);
    const QString surface = ready.surface.toLower();
    if (surface == kCli || surface == kCliQuery) {
        if (const auto message = terminalLaunch(ready, status, cwd))
            co_return HermesLaunchResult{*message, ready};
    } else {
        const std::optional<QString> message = co_await desktopLaunch(ready, status, cwd);
        if (message)
            co_return HermesLaunchResult{*message, ready};
        // The result carries a copy whose surface is "cli", so the caller sees which way was
        // really taken. The clipboard keeps the text written above, with the surface first asked
        // for.
        HermesHandoffV1::Changes toCli;
        toCli.surface = kCli;
        const HermesHandoffV1 cliCopy = ready.copyWith(toCli, clock);
        if (const auto fallback = terminalLaunch(cliCopy, status, cwd))
            co_return HermesLaunchResult{*fallback, cliCopy};
    }
    // Both the callback and the address are optional; without either of them, just the message is
    // returned.
    if (options_.openUrl && options_.docsUrl.isValid())
        options_.openUrl(options_.docsUrl);
    // A status of missing means nothing was found to start. Otherwise something was found but
    // every attempt failed, so the message suggests commands to try by hand.
    co_return HermesLaunchResult{
        status.presence == HermesPresence::missing ? kNotInstalled : kCouldNotLaunch, ready};
}

} // namespace tarvo
