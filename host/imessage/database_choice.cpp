/*
 * Tests a path in stages, first as text, then as a file on disk, and gives a translated sentence
 * for the first stage that fails. The order matters, since each stage relies on what the ones
 * before it settled.
 */
#include "database_choice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tarvo::host {

std::optional<QString> refusedDatabasePath(const QString& path) {
    if (path.isEmpty())
        return QCoreApplication::translate("tarvo::host::DatabaseChoice",
                                           "No Messages database was chosen.");
    if (!QDir::isAbsolutePath(path))
        return QCoreApplication::translate("tarvo::host::DatabaseChoice",
                                           "The Messages database needs a full path, not %1.")
            .arg(path);
    const QFileInfo chosen(path);
    // Following links, so a link to nothing or one in a circle does not exist either.
    const QString target = chosen.exists() ? chosen.canonicalFilePath() : QString();
    if (target.isEmpty()) {
        // isSymLink() looks at the path itself, so a dangling link can be told apart from a name
        // with nothing there.
        return chosen.isSymLink()
                   ? QCoreApplication::translate("tarvo::host::DatabaseChoice",
                                                 "%1 is a link that leads to no file.")
                         .arg(path)
                   : QCoreApplication::translate("tarvo::host::DatabaseChoice",
                                                 "There is no file at %1.")
                         .arg(path);
    }
    // From here on the link's target is judged, while the messages still name the path the user
    // gave.
    const QFileInfo file(target);
    if (!file.isFile())
        return QCoreApplication::translate("tarvo::host::DatabaseChoice",
                                           "%1 is not a regular file.")
            .arg(path);
    if (!file.isReadable())
        return QCoreApplication::translate("tarvo::host::DatabaseChoice", "TARVO may not read %1.")
            .arg(path);
    return std::nullopt;
}

} // namespace tarvo::host
