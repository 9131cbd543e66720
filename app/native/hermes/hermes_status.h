#pragma once

#include <QString>
#include <optional>

namespace tarvo {

enum class HermesPresence { missing, appOnly, cliOnly, appAndCli };

// What the last probe found of the Hermes agent on this machine.
struct HermesBridgeStatus {
    HermesPresence presence = HermesPresence::missing;
    // On Linux the application is a desktop entry: its .desktop file.
    std::optional<QString> appPath;
    std::optional<QString> cliPath;
    bool serveOnline = false;
    bool gatewayOnline = false;

    // "Hermes.app + CLI · serve offline · messaging gateway"
    QString summary() const;

    static HermesPresence presenceOf(bool app, bool cli);
};

} // namespace tarvo
