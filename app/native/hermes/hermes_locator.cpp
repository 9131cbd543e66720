/*
 * Finds the Hermes desktop entry, the hermes executable and the folder a launch starts in, from
 * the variables in the given environment and what is on disk. Each search walks its candidates in
 * order and returns the first that passes its tests, so reordering a list changes which one wins.
 * Nothing is cached, so a later call looks at the disk again. When no candidate passes, the result
 * is empty rather than an error.
 */
#include "hermes_locator.h"

#include "support/desktop_entry_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarvo {

namespace {

bool isFile(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool isDirectory(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// Another program's "hermes" (a JavaScript engine's, a framework's) is not the agent.
bool namesTheAgent(const QString& fileName) {
    // Lower-cased because the directory filter also lets through names such as Hermes.desktop.
    const QString lower = fileName.toLower();
    return lower.contains(QLatin1String("hermes")) &&
           !lower.contains(QLatin1String("hermes-engine")) &&
           !lower.contains(QLatin1String("react-native"));
}

bool isHidden(const QString& desktopFile) {
    // An entry that readDesktopEntry gives nothing for counts as hidden, so the search moves on to
    // the next one.
    const auto entry = readDesktopEntry(desktopFile);
    return !entry || entry->value(QStringLiteral("Hidden")) == QLatin1String("true");
}

} // namespace

HermesEnvironment HermesEnvironment::system() {
    return HermesEnvironment{QProcessEnvironment::systemEnvironment()};
}

QStringList HermesEnvironment::applicationDirs() const {
    QStringList dirs;
    QString dataHome = variables.value(QStringLiteral("XDG_DATA_HOME"));
    // A variable set to an empty string counts as unset. With no HOME either, the user's own
    // folder is left out and only the system ones are searched.
    if (dataHome.isEmpty() && !home().isEmpty())
        dataHome = home() + QStringLiteral("/.local/share");
    if (!dataHome.isEmpty())
        dirs << dataHome + QStringLiteral("/applications");
    QString dataDirs = variables.value(QStringLiteral("XDG_DATA_DIRS"));
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    // Empty parts are skipped: "/a::/b" gives two folders, not a third at "/applications".
    for (const QString& dir : dataDirs.split(u':', Qt::SkipEmptyParts))
        dirs << dir + QStringLiteral("/applications");
    return dirs;
}

std::optional<QString> findHermesApp(const HermesEnvironment& environment) {
    for (const QString& dir : environment.applicationDirs()) {
        // A folder that does not exist gives an empty list, so the loop goes on to the next one.
        const QFileInfoList entries = QDir(dir).entryInfoList(
            {QStringLiteral("hermes*.desktop")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& entry : entries) {
            if (namesTheAgent(entry.fileName()) && !isHidden(entry.filePath()))
                return entry.filePath();
        }
    }
    return std::nullopt;
}

std::optional<QString> findHermesCli(const HermesEnvironment& environment) {
    const QProcessEnvironment& env = environment.variables;
    // HERMES_BIN counts only when HERMES_DESKTOP_HERMES is not set at all.
    const QString named = env.contains(QStringLiteral("HERMES_DESKTOP_HERMES"))
                              ? env.value(QStringLiteral("HERMES_DESKTOP_HERMES"))
                              : env.value(QStringLiteral("HERMES_BIN"));
    // A set variable that names no file does not end the search; it goes on with the PATH.
    if (isFile(named))
        return named;
    const QStringList path = env.value(QStringLiteral("PATH")).split(u':', Qt::SkipEmptyParts);
    // Given an empty list, findExecutable would search this process's own PATH instead of the one
    // in the environment passed in.
    if (!path.isEmpty()) {
        const QString found = QStandardPaths::findExecutable(QStringLiteral("hermes"), path);
        if (isFile(found))
            return found;
    }
    QStringList candidates;
    const QString home = environment.home();
    // Without HOME the last suffix would become plain "/bin/hermes", a path outside any home.
    if (!home.isEmpty()) {
        for (const char* suffix : {"/.local/bin/hermes", "/.hermes/bin/hermes",
                                   "/.hermes/hermes-agent/venv/bin/hermes", "/bin/hermes"})
            candidates << home + QLatin1String(suffix);
    }
    candidates << QStringLiteral("/usr/local/bin/hermes")
               << QStringLiteral("/opt/homebrew/bin/hermes");
    for (const QString& candidate : std::as_const(candidates)) {
        if (isFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<QString> hermesWorkingDirectory(const HermesHandoffV1& handoff,
                                              const HermesEnvironment& environment) {
    const QProcessEnvironment& env = environment.variables;
    // In order of preference. A missing project path becomes an empty string, which isDirectory
    // turns down.
    const QStringList named{handoff.projectPath.value_or(QString()),
                            env.value(QStringLiteral("TARVO_HERMES_CWD")),
                            env.value(QStringLiteral("HERMES_DESKTOP_CWD"))};
    for (const QString& dir : named) {
        if (isDirectory(dir))
            return dir;
    }
    const QString home = environment.home();
    if (handoff.repo && handoff.repo->contains(u'/') && env.contains(QStringLiteral("HOME"))) {
        // The part after the last slash: "owner/app" gives "app", tried as dev/app, src/app and
        // app under HOME. "owner/" gives an empty name, which the loop must reject or the dev
        // folder itself would match.
        const QString name = handoff.repo->section(u'/', -1);
        const QStringList candidates{home + QStringLiteral("/dev/") + name,
                                     home + QStringLiteral("/src/") + name, home + u'/' + name};
        for (const QString& dir : candidates) {
            if (!name.isEmpty() && isDirectory(dir))
                return dir;
        }
    }
    return std::nullopt;
}

} // namespace tarvo
