#pragma once

#include "native/hermes/hermes_handoff.h"
#include "native/hermes/hermes_locator.h"

#include <QString>
#include <optional>

namespace tarvo {

// Why a hand-off may not be launched as it stands; none when it may. Its values reach the
// `hermes` command line as option values, and its folder becomes the program's working folder:
// a value starting with "-" would be read as an option, and a folder outside the user's home (or
// one that does not exist) is not a project of theirs.
std::optional<QString> hermesLaunchProblem(const HermesHandoffV1& handoff,
                                           const HermesEnvironment& environment);

// What the user is shown before a hand-off from outside runs: the hand-off as it would be
// launched, the folder it would run in, and why it may not run, if so.
struct HermesHandoffReview {
    HermesHandoffV1 handoff;
    std::optional<QString> folder;
    std::optional<QString> problem;
};

HermesHandoffReview reviewHermesHandoff(const HermesHandoffV1& handoff,
                                        const HermesEnvironment& environment);

} // namespace tarvo
