#include "ui/web/web_storage.h"

#include "config/tarvo_config.h"

#include <QDir>
#include <QStandardPaths>

namespace tarvo {

namespace {

QString& configuredDir() {
    static QString dir;
    return dir;
}

} // namespace

QString WebStorage::defaultDir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tarvo/web");
}

QString WebStorage::appDir() {
    const QString& configured = configuredDir();
    const QString dir = configured.isEmpty() ? defaultDir() : configured;
    return TarvoConfig::isDeveloperMode() ? dir + QStringLiteral("-developer") : dir;
}

void WebStorage::setAppDir(const QString& dir) {
    configuredDir() = dir;
}

QString WebStorage::siteSettingsPathIn(const QString& storageDir) {
    return QDir(storageDir).filePath(QStringLiteral("site-settings.json"));
}

} // namespace tarvo
