/*
 * Builds two settings sections and ties them to the preference store through callbacks, so the
 * widgets are handed choices and functions instead of the store. The spelling section asks for its
 * checked languages through a callback, while the downloads section gets its current values once,
 * at building time. Both write back through a callback that reports whether the store took the
 * change.
 */
#include "home/spelling_downloads_sections.h"

#include "platform/preferences/preference_store.h"
#include "platform/spelling/spelling_dictionaries.h"
#include "ui/downloads/download_list.h"
#include "ui/downloads/download_place.h"
#include "ui/settings/downloads_section.h"
#include "ui/settings/spelling_section.h"

#include <QLocale>
#include <QPointer>
#include <algorithm>

namespace tarvo {

QWidget* spellingSettingsSection(platform::PreferenceStore* store, QWidget* parent) {
    namespace spelling = platform::spelling;
    // The web engine need not have started: the list comes from the dictionaries' folder.
    spelling::locateDictionaries();
    const QStringList available = spelling::availableLanguages();
    SpellingSection::Choices choices;
    for (const QString& language : available)
        choices.installed.append({language, spelling::displayName(language)});
    // Sorted by the displayed name in the user's collation, since the language codes would give
    // another order on screen.
    std::sort(choices.installed.begin(), choices.installed.end(),
              [](const SpellingSection::Dictionary& a, const SpellingSection::Dictionary& b) {
                  return QString::localeAwareCompare(a.name, b.name) < 0;
              });
    // The callbacks may run after the store is gone; the QPointer then reads as null, and they
    // fall back or return false.
    const QPointer<platform::PreferenceStore> kept(store);
    // Worked out anew on each call, but against the list of dictionaries copied when the section
    // was built. Without a stored choice, or without a store, the system locale is what is left to
    // decide from.
    choices.checked = [kept, available] {
        return spelling::languagesFor(kept ? spelling::chosenLanguages(*kept) : std::nullopt,
                                      QLocale::system().name(), available);
    };
    choices.choose = [kept](const QStringList& languages) {
        return kept && spelling::setChosenLanguages(*kept, languages);
    };
    return new SpellingSection(std::move(choices), parent);
}

QWidget* downloadsSettingsSection(platform::PreferenceStore* store, QWidget* parent) {
    const QString key = QLatin1String(downloads::askWhereToSaveKey);
    const QPointer<platform::PreferenceStore> kept(store);
    DownloadsSection::Choices choices;
    // A null store and a preference that was never set both read as "do not ask".
    choices.askWhereToSave = store && store->getBool(key).value_or(false);
    choices.folder = DownloadList::defaultDirectory();
    choices.setAskWhereToSave = [kept, key](bool ask) { return kept && kept->setBool(key, ask); };
    return new DownloadsSection(std::move(choices), parent);
}

} // namespace tarvo
