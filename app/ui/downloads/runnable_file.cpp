/*
 * Goes from name to permissions to content, and opens the file only when the first two tests say
 * nothing.
 */
#include "ui/downloads/runnable_file.h"

#include <QFile>
#include <QFileInfo>

namespace tarvo::downloads {

bool canRunPrograms(const QString& path) {
    const QFileInfo info(path);
    static const char* const kRunnableSuffixes[] = {"desktop", "sh",  "bash", "appimage",
                                                    "run",     "bin", "exe",  "msi"};
    // Takes what follows the last dot: "setup.SH" gives "SH" and matches, "a.sh.txt" gives "txt"
    // and goes on to the next tests.
    const QString suffix = info.suffix();
    for (const char* runnable : kRunnableSuffixes) {
        if (suffix.compare(QLatin1String(runnable), Qt::CaseInsensitive) == 0)
            return true;
    }
    if (info.isExecutable())
        return true;
    // A program or a script whatever its name says.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.read(4);
    // The literal is in two parts because a hex escape would swallow the E.
    return start.startsWith("#!") || start == QByteArrayLiteral("\x7f"
                                                                "ELF");
}

} // namespace tarvo::downloads
