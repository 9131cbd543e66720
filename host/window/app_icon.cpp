#include "window/app_icon.h"

#include <QDir>
#include <QFileInfo>

namespace tarvo::host {

QIcon appIcon() {
    QIcon builtIn;
    // Drawn from packaging/tarvo.svg at build time, one file per size (see host/CMakeLists.txt).
    const QFileInfoList sizes =
        QDir(QStringLiteral(":/tarvo/icons")).entryInfoList({QStringLiteral("*.png")}, QDir::Files);
    for (const QFileInfo& file : sizes)
        builtIn.addFile(file.filePath());
    return QIcon::fromTheme(QStringLiteral("tarvo"), builtIn);
}

} // namespace tarvo::host
