#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tarvo::platform {

class PreferenceStore;

// The spell check dictionaries built with the app and the user's choice among them. Known
// without starting the web engine, so the settings can list them.
namespace spelling {

// The languages the user chose, comma-separated; absent means "follow the system locale", empty
// means spell check is off.
inline constexpr char languagesKey[] = "tarvo.spelling.languages";

// Points the web engine at the dictionaries built with the app, unless the environment already
// says where they are. Before the engine starts.
void locateDictionaries();
// The dictionaries found there: "en-US", "de-DE", ..., sorted.
QStringList availableLanguages();
// The dictionary for the locale `localeName` ("de_AT", "en-GB"): the same one, else one of the
// same language, else "en-US"; empty when none is there.
QString chooseLanguage(const QString& localeName, const QStringList& available);
// What to check with: the chosen languages that are installed, or the locale's one when nothing
// was chosen (or none of the chosen is installed any more). An empty choice is no language.
QStringList languagesFor(const std::optional<QStringList>& chosen, const QString& localeName,
                         const QStringList& available);

// The user's choice; none when they never chose.
std::optional<QStringList> chosenLanguages(const PreferenceStore& store);
bool setChosenLanguages(PreferenceStore& store, const QStringList& languages);

// "English (United States)" for "en-US", in the language of the app's texts.
QString displayName(const QString& language);

} // namespace spelling

} // namespace tarvo::platform
