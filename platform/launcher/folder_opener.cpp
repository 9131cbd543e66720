#include "folder_opener.h"

#include <QFileInfo>
#include <QProcess>

namespace tarvo::platform {

bool openFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.isDir()) {
        qWarning("Folder opener: no folder %s", qPrintable(folder));
        return false;
    }
    // Detached: the handler may stay (a file manager it starts), and its end is not ours.
    if (!QProcess::startDetached(QStringLiteral("xdg-open"), {info.absoluteFilePath()})) {
        qWarning("Folder opener: xdg-open could not start for %s", qPrintable(folder));
        return false;
    }
    return true;
}

} // namespace tarvo::platform
