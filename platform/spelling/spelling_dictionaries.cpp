/*
 * Lists the spelling dictionaries in one directory, named by an environment variable, and picks
 * among them by locale or by the user's stored choice. locateDictionaries fills the variable that
 * availableLanguages reads, so it has to run first. The choosing functions work only on the lists
 * handed to them and read neither the disk nor the preferences. The choice is stored as one
 * string, and its absent and empty states must stay distinct all the way to languagesFor.
 */
#include "platform/spelling/spelling_dictionaries.h"

#include "platform/preferences/preference_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

namespace tarvo::platform::spelling {

namespace {

const char* const kPathVariable = "QTWEBENGINE_DICTIONARIES_PATH";

} // namespace

void locateDictionaries() {
    if (!qEnvironmentVariableIsEmpty(kPathVariable))
        return;
    // bin/ and share/ side by side, in the build tree as where it is installed.
    const QString dir =
        QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                            .filePath(QStringLiteral("../share/tarvo/qtwebengine_dictionaries")));
    // When the directory is missing the variable stays unset, and availableLanguages then reports
    // no languages.
    if (QDir(dir).exists())
        qputenv(kPathVariable, QFile::encodeName(dir));
}

QStringList availableLanguages() {
    const QString dir = qEnvironmentVariable(kPathVariable);
    // An empty path would make QDir list the current working directory.
    if (dir.isEmpty())
        return {};
    QStringList languages;
    const QStringList files =
        QDir(dir).entryList({QStringLiteral("*.bdic")}, QDir::Files, QDir::Name);
    // Cuts the five characters of ".bdic", so "en-US.bdic" becomes "en-US".
    for (const QString& file : files)
        languages << file.chopped(5);
    return languages;
}

QString chooseLanguage(const QString& localeName, const QStringList& available) {
    // Brings a system locale name into the dictionaries' form: "de_AT.UTF-8" becomes "de-AT".
    const QString wanted = QString(localeName).replace(u'_', u'-').section(u'.', 0, 0);
    for (const QString& language : available) {
        if (language.compare(wanted, Qt::CaseInsensitive) == 0)
            return language;
    }
    // The hyphen belongs to the prefix: "de-AT" searches for "de-" and can find "de-DE", but not a
    // longer language code that merely starts with "de". The first match in list order wins.
    const QString prefix = wanted.section(u'-', 0, 0) + u'-';
    for (const QString& language : available) {
        if (language.startsWith(prefix, Qt::CaseInsensitive))
            return language;
    }
    const QString fallback = QStringLiteral("en-US");
    return available.contains(fallback) ? fallback : QString();
}

QStringList languagesFor(const std::optional<QStringList>& chosen, const QString& localeName,
                         const QStringList& available) {
    if (chosen) {
        if (chosen->isEmpty())
            return {};
        // Keeps the user's order and drops repeats.
        QStringList installed;
        for (const QString& language : *chosen) {
            if (available.contains(language) && !installed.contains(language))
                installed << language;
        }
        if (!installed.isEmpty())
            return installed;
    }
    const QString language = chooseLanguage(localeName, available);
    return language.isEmpty() ? QStringList() : QStringList{language};
}

std::optional<QStringList> chosenLanguages(const PreferenceStore& store) {
    const std::optional<QString> kept = store.getString(QLatin1String(languagesKey));
    if (!kept)
        return std::nullopt;
    // Skipping empty parts turns a stored empty string into an empty list rather than a list
    // holding one empty name, so "off" survives the round trip through setChosenLanguages.
    return kept->split(u',', Qt::SkipEmptyParts);
}

bool setChosenLanguages(PreferenceStore& store, const QStringList& languages) {
    return store.setString(QLatin1String(languagesKey), languages.join(u','));
}

QString displayName(const QString& language) {
    const QLocale locale(language);
    // QLocale falls back to the C locale for a name it doesn't know, so the raw name is shown
    // instead.
    if (locale.language() == QLocale::C)
        return language;
    const QString name = QLocale::languageToString(locale.language());
    // QLocale fills in a likely territory even for a bare "de", hence the look at the name itself.
    if (locale.territory() == QLocale::AnyTerritory || !language.contains(u'-'))
        return name;
    return QCoreApplication::translate("tarvo::platform::spelling", "%1 (%2)")
        .arg(name, QLocale::territoryToString(locale.territory()));
}

} // namespace tarvo::platform::spelling
