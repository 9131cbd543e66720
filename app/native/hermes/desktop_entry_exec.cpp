#include "desktop_entry_exec.h"

#include "support/desktop_entry_file.h"

#include <QFile>

namespace tarvo {

QStringList splitExecLine(const QString& exec) {
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == u'\\' && i + 1 < exec.size()) {
                word += exec.at(++i);
            } else if (c == u'"') {
                quoted = false;
            } else {
                word += c;
            }
            continue;
        }
        if (c == u'"') {
            quoted = true;
            inWord = true;
        } else if (c == u' ' || c == u'\t') {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else if (c == u'%' && i + 1 < exec.size()) {
            const QChar code = exec.at(++i);
            if (code == u'%') {
                word += u'%';
                inWord = true;
            }
            // Any other field code stands for files, URLs or names we do not pass.
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted)
        return {}; // an unterminated quote: not a line we can trust
    if (inWord)
        words << word;
    return words;
}

QStringList desktopEntryCommand(const QString& desktopFile) {
    const auto entry = readDesktopEntry(desktopFile);
    if (!entry || !entry->contains(QStringLiteral("Exec")))
        return {};
    // The format escapes backslashes in string values before quoting them.
    QString value = entry->value(QStringLiteral("Exec"));
    value.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return splitExecLine(value);
}

} // namespace tarvo
