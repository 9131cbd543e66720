#include "database_choice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tarvo::host {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tarvo::host::DatabaseChoice", text);
}

} // namespace

std::optional<QString> refusedDatabasePath(const QString& path) {
    if (path.isEmpty())
        return tr("No Messages database was chosen.");
    if (!QDir::isAbsolutePath(path))
        return tr("The Messages database needs a full path, not %1.").arg(path);
    const QFileInfo chosen(path);
    // Following links, so a link to nothing or one in a circle does not exist either.
    const QString target = chosen.exists() ? chosen.canonicalFilePath() : QString();
    if (target.isEmpty()) {
        return chosen.isSymLink() ? tr("%1 is a link that leads to no file.").arg(path)
                                  : tr("There is no file at %1.").arg(path);
    }
    const QFileInfo file(target);
    if (!file.isFile())
        return tr("%1 is not a regular file.").arg(path);
    if (!file.isReadable())
        return tr("TARVO may not read %1.").arg(path);
    return std::nullopt;
}

} // namespace tarvo::host
