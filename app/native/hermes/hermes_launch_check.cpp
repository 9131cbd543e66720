/*
 * Decides whether a hand-off may be launched and gathers what the user is shown first. The skills
 * and the prompt are tested before the folder, and the first failed test supplies the message. The
 * review asks the locator for a working folder only when no problem was found, so a refused
 * hand-off carries a reason and no folder.
 */
#include "hermes_launch_check.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tarvo {

namespace {

bool looksLikeOption(const QString& value) {
    // Trimmed first, so " -x" is caught as well as "-x".
    return value.trimmed().startsWith(u'-');
}

} // namespace

std::optional<QString> hermesLaunchProblem(const HermesHandoffV1& handoff,
                                           const HermesEnvironment& environment) {
    for (const QString& skill : handoff.skills) {
        if (looksLikeOption(skill))
            return QCoreApplication::translate("HermesLaunchCheck",
                                               "Refused: a skill may not start with \"-\".");
    }
    if (handoff.prompt && looksLikeOption(*handoff.prompt))
        return QCoreApplication::translate("HermesLaunchCheck",
                                           "Refused: the prompt may not start with \"-\".");
    // Having no project path is no problem: hermesWorkingDirectory can still take a folder from
    // the environment or the repo name.
    if (!handoff.projectPath || handoff.projectPath->isEmpty())
        return std::nullopt;
    const QFileInfo folder(*handoff.projectPath);
    if (!folder.isAbsolute() || !folder.isDir())
        return QCoreApplication::translate("HermesLaunchCheck",
                                           "Refused: the folder does not exist.");
    // Compared after links are resolved, so a link inside home cannot lead out of it.
    const QString home = QFileInfo(environment.home()).canonicalFilePath();
    const QString path = folder.canonicalFilePath();
    // The added slash keeps siblings out: with home /home/u, /home/u/dev passes and /home/u2 does
    // not. An empty home would turn the prefix into "/", which any absolute path matches.
    if (home.isEmpty() || home == QLatin1String("/") ||
        !(path == home || path.startsWith(home + u'/')))
        return QCoreApplication::translate("HermesLaunchCheck",
                                           "Refused: the folder is outside your home folder.");
    return std::nullopt;
}

HermesHandoffReview reviewHermesHandoff(const HermesHandoffV1& handoff,
                                        const HermesEnvironment& environment) {
    HermesHandoffReview review{handoff, std::nullopt, hermesLaunchProblem(handoff, environment)};
    if (!review.problem)
        review.folder = hermesWorkingDirectory(handoff, environment);
    return review;
}

} // namespace tarvo
