#include "ui/downloads/download_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace tarvo::downloads {

namespace {

// Splits "report.tar.gz" as "report" and ".tar.gz", so the number goes before the whole suffix.
std::pair<QString, QString> stemAndSuffix(const QString& name) {
    const QString complete = QFileInfo(name).completeSuffix();
    if (complete.isEmpty() || complete.size() >= name.size() - 1)
        return {name, QString()};
    // Only short, word-like parts count as suffixes: "v1.2 notes" has none.
    const QStringList parts = complete.split(u'.');
    qsizetype kept = 0;
    for (auto it = parts.crbegin(); it != parts.crend() && kept < 2; ++it) {
        if (it->isEmpty() || it->size() > 5 || it->contains(u' '))
            break;
        ++kept;
    }
    if (kept == 0)
        return {name, QString()};
    const QString suffix = u'.' + parts.mid(parts.size() - kept).join(u'.');
    return {name.chopped(suffix.size()), suffix};
}

} // namespace

QString safeFileName(const QString& suggested) {
    QString name = suggested;
    // Whatever came before the last separator is a folder the site has no say in.
    name = name.section(u'/', -1).section(u'\\', -1);
    QString clean;
    for (const QChar c : std::as_const(name)) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            continue;
        clean.append(c);
    }
    clean = clean.trimmed();
    while (clean.startsWith(u'.'))
        clean.remove(0, 1);
    // File systems take 255 bytes; keep the suffix when cutting.
    while (clean.toUtf8().size() > 200) {
        const auto [stem, suffix] = stemAndSuffix(clean);
        clean = stem.chopped(1) + suffix;
    }
    return clean.isEmpty() ? QStringLiteral("download") : clean;
}

QString uniqueFileName(const QString& dir, const QString& name, const QSet<QString>& taken) {
    const QDir folder(dir);
    const auto free = [&](const QString& candidate) {
        return !taken.contains(folder.filePath(candidate)) &&
               !QFileInfo::exists(folder.filePath(candidate));
    };
    if (free(name))
        return name;
    const auto [stem, suffix] = stemAndSuffix(name);
    for (int n = 1;; ++n) {
        const QString candidate =
            stem + QStringLiteral(" (") + QString::number(n) + QStringLiteral(")") + suffix;
        if (free(candidate))
            return candidate;
    }
}

QString sizeText(qint64 bytes) {
    return QLocale::system().formattedDataSize(std::max<qint64>(bytes, 0), 1,
                                               QLocale::DataSizeSIFormat);
}

} // namespace tarvo::downloads
