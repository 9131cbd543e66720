/*
 * Switches a profile's spell check by its language list, ignoring a null profile such as one not
 * yet made.
 */
#include "web/spell_check.h"

#include <QWebEngineProfile>

namespace tarvo::spellcheck {

void apply(QWebEngineProfile* profile, const QStringList& languages) {
    if (!profile)
        return;
    if (!languages.isEmpty())
        profile->setSpellCheckLanguages(languages);
    profile->setSpellCheckEnabled(!languages.isEmpty());
}

} // namespace tarvo::spellcheck
