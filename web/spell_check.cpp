#include "web/spell_check.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QWebEngineProfile>

namespace tarvo::spellcheck {

namespace {

const char* const kPathVariable = "QTWEBENGINE_DICTIONARIES_PATH";

QString dictionariesDir() {
    return qEnvironmentVariable(kPathVariable);
}

} // namespace

void locateDictionaries() {
    if (!qEnvironmentVariableIsEmpty(kPathVariable))
        return;
    // bin/ and share/ side by side, in the build tree as where it is installed.
    const QString dir =
        QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                            .filePath(QStringLiteral("../share/tarvo/qtwebengine_dictionaries")));
    if (QDir(dir).exists())
        qputenv(kPathVariable, QFile::encodeName(dir));
}

QStringList availableLanguages() {
    const QString dir = dictionariesDir();
    if (dir.isEmpty())
        return {};
    QStringList languages;
    const QStringList files = QDir(dir).entryList({QStringLiteral("*.bdic")}, QDir::Files);
    for (const QString& file : files)
        languages << file.chopped(5);
    return languages;
}

QString chooseLanguage(const QString& localeName, const QStringList& available) {
    const QString wanted = QString(localeName).replace(u'_', u'-').section(u'.', 0, 0);
    for (const QString& language : available) {
        if (language.compare(wanted, Qt::CaseInsensitive) == 0)
            return language;
    }
    const QString prefix = wanted.section(u'-', 0, 0) + u'-';
    for (const QString& language : available) {
        if (language.startsWith(prefix, Qt::CaseInsensitive))
            return language;
    }
    const QString fallback = QStringLiteral("en-US");
    return available.contains(fallback) ? fallback : QString();
}

void enable(QWebEngineProfile* profile) {
    const QString language = chooseLanguage(QLocale::system().name(), availableLanguages());
    if (language.isEmpty())
        return;
    profile->setSpellCheckLanguages({language});
    profile->setSpellCheckEnabled(true);
}

} // namespace tarvo::spellcheck
