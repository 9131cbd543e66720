#pragma once

#include "native/hermes/hermes_handoff.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

namespace tarvo {

// Where Hermes is looked for: the environment's variables and the XDG application folders they
// name. Tests build one of their own.
struct HermesEnvironment {
    QProcessEnvironment variables;

    static HermesEnvironment system();
    // $XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS + /applications, with the XDG
    // defaults when unset.
    QStringList applicationDirs() const;
    QString home() const { return variables.value(QStringLiteral("HOME")); }
};

// The desktop entry of the Hermes application: the first hermes*.desktop of the application
// folders, in their order, that is not hidden and is not another program's "hermes".
std::optional<QString> findHermesApp(const HermesEnvironment& environment);
// The hermes executable: HERMES_DESKTOP_HERMES (else HERMES_BIN), the PATH, then the usual
// install folders.
std::optional<QString> findHermesCli(const HermesEnvironment& environment);
// The folder a launch starts in, when one can be told from the handoff or the environment.
std::optional<QString> hermesWorkingDirectory(const HermesHandoffV1& handoff,
                                              const HermesEnvironment& environment);

} // namespace tarvo
