#pragma once

#include <QStringList>

class QCoreApplication;

namespace tarvo {

// Installs TARVO's catalogue for the first of the user's languages (most wanted first, as
// QLocale::system().uiLanguages() gives them from LANGUAGE, LC_ALL and LANG) that has one, and
// Qt's own for its dialogs. An English language before it wins: the source texts are English.
// Returns the language of the catalogue installed, empty for none.
QString installUiTranslations(QCoreApplication& app, const QStringList& uiLanguages);

} // namespace tarvo
