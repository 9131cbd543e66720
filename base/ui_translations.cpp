#include "base/ui_translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <algorithm>

namespace tarvo {

namespace {

// The catalogues are built into the program, so an uninstalled build finds them too.
const QString kCatalogues = QStringLiteral(":/tarvo/i18n");

} // namespace

QString installUiTranslations(QCoreApplication& app, const QStringList& uiLanguages) {
    for (QString tag : uiLanguages) {
        tag.replace(u'-', u'_');
        // "de_AT" falls back to "de" before the next language is tried.
        for (QString name = tag; !name.isEmpty();
             name.truncate(std::max<qsizetype>(name.lastIndexOf(u'_'), 0))) {
            // Looked up by its exact name: QTranslator's own fallback would hide which one.
            const QString file =
                kCatalogues + QStringLiteral("/tarvo_") + name + QStringLiteral(".qm");
            if (!QFile::exists(file))
                continue;
            auto* own = new QTranslator(&app);
            if (!own->load(file)) {
                delete own;
                continue;
            }
            QCoreApplication::installTranslator(own);
            // Qt's texts (standard buttons, a field's context menu), where the system has them.
            auto* qt = new QTranslator(&app);
            if (qt->load(QStringLiteral("qtbase_") + name,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                QCoreApplication::installTranslator(qt);
            else
                delete qt;
            return name;
        }
        if (QLocale(tag).language() == QLocale::English)
            return {};
    }
    return {};
}

} // namespace tarvo
