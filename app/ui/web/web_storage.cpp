/*
 * Works out where the browsing profile's folder lies and narrows the access rights on it. One
 * static string holds the folder given to setAppDir(); while it is empty, defaultDir() applies.
 * appDir() adds the developer suffix by mode, whereas restrictAllToOwner() handles both folders in
 * either mode.
 */
#include "ui/web/web_storage.h"

#include "config/tarvo_config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarvo {

namespace {

// A function-local static is made on first use, so the order in which other statics are
// initialised does not matter.
QString& configuredDir() {
    static QString dir;
    return dir;
}

// The execute bit is what lets the owner enter a folder; the file does without it.
constexpr QFileDevice::Permissions ownerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A missing path is left alone, so restrictAllToOwner() does not create the folder of a mode not
// yet used.
void tighten(const QString& path, QFileDevice::Permissions permissions) {
    if (QFileInfo::exists(path) && QFile::permissions(path) != permissions)
        QFile::setPermissions(path, permissions);
}

void tightenStorage(const QString& storageDir) {
    tighten(storageDir, ownerOnlyFolder);
    tighten(WebStorage::siteSettingsPathIn(storageDir), ownerOnlyFile);
}

} // namespace

void WebStorage::restrictToOwner(const QString& storageDir) {
    // Comes first because tightenStorage() skips a folder that does not exist.
    QDir().mkpath(storageDir);
    tightenStorage(storageDir);
}

void WebStorage::restrictAllToOwner() {
    const QString& configured = configuredDir();
    const QString dir = configured.isEmpty() ? defaultDir() : configured;
    // Only the default place's parent is the app's own; a folder given by a test or an option
    // may sit in one shared with others.
    if (configured.isEmpty())
        tighten(QFileInfo(dir).absolutePath(), ownerOnlyFolder);
    tightenStorage(dir);
    tightenStorage(dir + QStringLiteral("-developer"));
}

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
