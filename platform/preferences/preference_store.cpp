#include "preference_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace tarvo::platform {

QString PreferenceStore::defaultPath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/tarvo/tarvo.conf");
}

PreferenceStore::PreferenceStore(QObject* parent)
    : PreferenceStore(defaultPath(), parent) {}

namespace {

constexpr QFileDevice::Permissions ownerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The file holds the user's identity (and, without a keyring, a password): only its owner may
// read it. A folder or file left looser by an earlier version is tightened; a folder the app
// does not own (a custom path's parent) is only ever tightened when the app creates it.
void restrictToOwner(const QString& path, const QString& ownFolder) {
    const QString folder = QFileInfo(path).absolutePath();
    const bool created = !QFileInfo::exists(folder) && QDir().mkpath(folder);
    if ((created || folder == ownFolder) && QFile::permissions(folder) != ownerOnlyFolder)
        QFile::setPermissions(folder, ownerOnlyFolder);
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            file.close();
    }
    if (QFileInfo::exists(path) && QFile::permissions(path) != ownerOnlyFile)
        QFile::setPermissions(path, ownerOnlyFile);
}

} // namespace

PreferenceStore::PreferenceStore(const QString& path, QObject* parent)
    : QObject(parent) {
    restrictToOwner(path, QFileInfo(defaultPath()).absolutePath());
    settings_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

PreferenceStore::~PreferenceStore() = default;

QString PreferenceStore::path() const {
    return settings_->fileName();
}

// The INI file holds text; a boolean is the text "true" or "false" written by setBool. Anything
// that did not come back as a single text (lists, typed variants) is of the wrong type.
std::optional<bool> PreferenceStore::getBool(const QString& key) const {
    const QVariant v = settings_->value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString s = v.toString();
    if (s == QLatin1String("true"))
        return true;
    if (s == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<QString> PreferenceStore::getString(const QString& key) const {
    const QVariant v = settings_->value(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

bool PreferenceStore::contains(const QString& key) const {
    return settings_->contains(key);
}

bool PreferenceStore::setBool(const QString& key, bool value) {
    settings_->setValue(key, value);
    return commit(key);
}

bool PreferenceStore::setString(const QString& key, const QString& value) {
    settings_->setValue(key, value);
    return commit(key);
}

bool PreferenceStore::remove(const QString& key) {
    settings_->remove(key);
    return commit(key);
}

void PreferenceStore::reload() {
    settings_->sync();
}

bool PreferenceStore::commit(const QString& key) {
    settings_->sync();
    // The file is replaced on every write; the new one must not be readable by others either.
    if (QFile::permissions(settings_->fileName()) != ownerOnlyFile)
        QFile::setPermissions(settings_->fileName(), ownerOnlyFile);
    const bool ok = settings_->status() == QSettings::NoError;
    if (ok)
        Q_EMIT changed(key);
    return ok;
}

} // namespace tarvo::platform
