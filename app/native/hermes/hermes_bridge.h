#pragma once

#include "native/hermes/command_runner.h"
#include "native/hermes/hermes_handoff.h"
#include "native/hermes/hermes_locator.h"
#include "native/hermes/hermes_status.h"

#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

namespace tarvo {

class Clock;
class HttpClient;

struct HermesLaunchResult {
    QString message;
    HermesHandoffV1 handoff;
};

// Finds the Hermes agent (its desktop entry and its command-line tool), checks whether its local
// services answer, and launches it with a handoff on the clipboard. Outside programs run with
// their arguments as given, never through a shell; no operation fails towards its caller.
class HermesBridge {
public:
    struct Options {
        HermesEnvironment environment = HermesEnvironment::system();
        QUrl serveOrigin{QStringLiteral("http://127.0.0.1:9119")};
        QUrl gatewayOrigin{QStringLiteral("http://127.0.0.1:8642")};
        QUrl docsUrl;
        int probeTimeoutMs = 2000;
        // How long `hermes desktop` and `gio launch` are waited for; one still running then has
        // started (it stays in the foreground) and is left alone.
        int commandTimeoutMs = 30000;
        // The terminal emulators tried, in order, for the CLI in a terminal.
        QStringList terminals{QStringLiteral("x-terminal-emulator"),
                              QStringLiteral("gnome-terminal"),
                              QStringLiteral("konsole"),
                              QStringLiteral("xfce4-terminal"),
                              QStringLiteral("kitty"),
                              QStringLiteral("alacritty"),
                              QStringLiteral("foot"),
                              QStringLiteral("xterm")};
        std::function<void(const QString& text)> setClipboard;
        std::function<bool(const QUrl& url)> openUrl;
        const Clock* clock = nullptr;
    };

    // Without options: the system's environment, the real clipboard-less defaults; finds what
    // the machine has.
    HermesBridge();
    explicit HermesBridge(Options options);
    virtual ~HermesBridge();
    HermesBridge(const HermesBridge&) = delete;
    HermesBridge& operator=(const HermesBridge&) = delete;

    virtual QCoro::Task<HermesBridgeStatus> probe();
    virtual QCoro::Task<HermesLaunchResult> openWithHandoff(HermesHandoffV1 handoff);
    virtual void dispose();

    const std::optional<HermesBridgeStatus>& lastStatus() const { return lastStatus_; }
    const HermesEnvironment& environment() const { return options_.environment; }

    struct WorkspaceHandoff {
        std::optional<QString> channel{};
        std::optional<QString> successCriteria{};
        QString surface = QStringLiteral("desktop");
        std::optional<QString> tenant{};
    };
    static HermesHandoffV1 handoffForWorkspace(const QString& mode, const QString& prompt,
                                               const QString& workspaceUrl,
                                               const WorkspaceHandoff& extra, const Clock& clock);

private:
    QCoro::Task<bool> isUp(QUrl url);
    QCoro::Task<std::optional<QString>>
    desktopLaunch(HermesHandoffV1 handoff, HermesBridgeStatus status, std::optional<QString> cwd);
    std::optional<QString> terminalLaunch(const HermesHandoffV1& handoff,
                                          const HermesBridgeStatus& status,
                                          const std::optional<QString>& cwd) const;
    std::optional<Command> terminalCommand(const QString& cliPath, const QString& skills,
                                           const std::optional<QString>& cwd) const;
    QString findProgram(const QString& name) const;
    Command command(const QString& program, const QStringList& arguments,
                    const std::optional<QString>& cwd) const;

    Options options_;
    CommandRunner runner_;
    std::unique_ptr<HttpClient> http_;
    std::optional<HermesBridgeStatus> lastStatus_;
};

} // namespace tarvo
