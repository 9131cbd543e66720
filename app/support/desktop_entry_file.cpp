/*
 * Reads a desktop file line by line and gathers the key-value pairs of its main group into a hash.
 */
#include "support/desktop_entry_file.h"

#include <QFile>

namespace tarvo {

std::optional<QHash<QString, QString>> readDesktopEntry(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QHash<QString, QString> keys;
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Drops lines without "=" or with nothing before it. Splitting at the first "=" keeps
        // later ones: "Exec=env A=1 app" yields "env A=1 app".
        if (!inEntry || eq <= 0 || line.startsWith(u'#'))
            continue;
        keys.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return keys;
}

} // namespace tarvo
