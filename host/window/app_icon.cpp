#include "window/app_icon.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

namespace tarvo::host {

QIcon appIcon() {
    QIcon builtIn;
    // Drawn from packaging/tarvo.svg at build time, one file per size (see host/CMakeLists.txt).
    const QFileInfoList sizes =
        QDir(QStringLiteral(":/tarvo/icons")).entryInfoList({QStringLiteral("*.png")}, QDir::Files);
    for (const QFileInfo& file : sizes) {
        // Named as PNG and not sniffed: QIcon::addFile asks every image plugin whether it reads
        // PNG, loading them all (and their libraries) before the window shows.
        QImageReader reader(file.filePath(), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            builtIn.addPixmap(QPixmap::fromImage(image));
    }
    return QIcon::fromTheme(QStringLiteral("tarvo"), builtIn);
}

} // namespace tarvo::host
