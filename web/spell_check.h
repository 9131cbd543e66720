#pragma once

#include <QStringList>

class QWebEngineProfile;

namespace tarvo::spellcheck {

// Spell checks the profile's text fields in `languages`; none turns spell check off. Takes
// effect on the profile's open pages too.
void apply(QWebEngineProfile* profile, const QStringList& languages);

} // namespace tarvo::spellcheck
