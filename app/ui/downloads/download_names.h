#pragma once

#include <QSet>
#include <QString>

namespace tarvo::downloads {

// A file name the site suggested, made safe to create: no folders, no control characters, not
// hidden, never empty.
QString safeFileName(const QString& suggested);

// `name` in `dir` if no file there has it and `taken` does not hold it, else "name (1).ext",
// "name (2).ext", ...: a download never overwrites a file.
QString uniqueFileName(const QString& dir, const QString& name, const QSet<QString>& taken = {});

// "3.4 MB", "512 KB", "12 bytes".
QString sizeText(qint64 bytes);

} // namespace tarvo::downloads
