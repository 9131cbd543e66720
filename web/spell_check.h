#pragma once

#include <QString>
#include <QStringList>

class QWebEngineProfile;

namespace tarvo::spellcheck {

// Points the web engine at the dictionaries built with the app, unless the environment already
// says where they are. Before the engine starts.
void locateDictionaries();
// The dictionaries found there: "en-US", "de-DE", ...
QStringList availableLanguages();
// The dictionary for the locale `localeName` ("de_AT", "en-GB"): the same one, else one of the
// same language, else "en-US"; empty when none is there.
QString chooseLanguage(const QString& localeName, const QStringList& available);
// Spell checks the profile's text fields in the system locale's language.
void enable(QWebEngineProfile* profile);

} // namespace tarvo::spellcheck
