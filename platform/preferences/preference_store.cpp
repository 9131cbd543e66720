/*
 * Keeps the preference values in memory as a merge of two sources: the last text read from the INI
 * file and the changes this run has not yet managed to write. A getter first compares the file's
 * stamp with the remembered one and re-reads when they differ, then replays the unsaved changes on
 * top. A setter refreshes the same way, records its change as unsaved, writes the whole file and
 * announces the keys once the write has worked. Construction settles permissions first and loads
 * second, moving a damaged file aside before a new one takes its place.
 */
#include "preference_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>
#include <sys/stat.h>

namespace tarvo::platform {

QString PreferenceStore::defaultPath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value counts as unset, so the file's location never depends on the working
    // directory: "/srv/cfg" gives "/srv/cfg/tarvo/tarvo.conf", while "cfg" falls back to ".config"
    // in the home folder.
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
    // The existence test has to come before mkpath, which also succeeds for a folder that was
    // already there; `created` is true just for a folder made here.
    const bool created = !QFileInfo::exists(folder) && QDir().mkpath(folder);
    if ((created || folder == ownFolder) && QFile::permissions(folder) != ownerOnlyFolder)
        QFile::setPermissions(folder, ownerOnlyFolder);
    if (QFileInfo(path).isFile() && QFile::permissions(path) != ownerOnlyFile)
        QFile::setPermissions(path, ownerOnlyFile);
}

QString textOf(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

PreferenceStore::PreferenceStore(const QString& path, QObject* parent, Now now)
    : QObject(parent)
    , path_(path) {
    restrictToOwner(path, QFileInfo(defaultPath()).absolutePath());
    load(now ? now : Now([] { return QDateTime::currentDateTimeUtc(); }));
}

PreferenceStore::~PreferenceStore() = default;

QString PreferenceStore::path() const {
    return path_;
}

// A file that cannot be stat'ed gives the default stamp with size -1, which save() uses to tell a
// missing file from an empty one. The inode is included so that a file replaced by another of
// equal size and time still counts as changed.
PreferenceStore::Stamp PreferenceStore::stampOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // Seconds and nanoseconds are joined into one number: 2 s and 5 ns become 2000000005.
    return {info.st_dev, info.st_ino, qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

std::optional<IniParse> PreferenceStore::readDisk(QString* error) const {
    // The stamp is taken before the content is read. If another process writes in between, the
    // remembered stamp is older than the file, and the next refresh() reads again instead of
    // missing that write.
    stamp_ = stampOf(path_);
    const QFileInfo info(path_);
    // A missing file is a normal first start: an empty, clean result rather than an error.
    if (!info.exists()) {
        diskBytes_.clear();
        return IniParse{};
    }
    if (info.isDir()) {
        *error = QStringLiteral("it is a folder");
        return std::nullopt;
    }
    // An oversized file is reported as unclean, not as unreadable, so load() moves it aside and
    // the store stays writable. Its content is never read into memory.
    if (stamp_.size > maxFileBytes) {
        *error = QStringLiteral("the file is too large");
        IniParse tooLarge;
        tooLarge.clean = false;
        return tooLarge;
    }
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    diskBytes_ = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return std::nullopt;
    }
    *error = QStringLiteral("the file is damaged");
    return parseIni(diskBytes_);
}

void PreferenceStore::load(const Now& now) {
    QString error;
    const std::optional<IniParse> parsed = readDisk(&error);
    if (!parsed) {
        report_.kind = LoadReport::Kind::unreadable;
        report_.detail = error;
        qWarning().noquote() << "Preferences unreadable:" << path_ << "-" << error;
        return;
    }
    values_ = parsed->values;
    if (parsed->clean)
        return;

    // Checked before anything writes: what could not be read is kept aside, and the store goes
    // on from what could.
    report_.kind = LoadReport::Kind::recovered;
    report_.keptKeys = values_.keys();
    report_.detail = error;
    report_.brokenCopy = moveAside(path_, now());
    qWarning().noquote() << "Preferences" << path_ << "-" << error << "- moved to"
                         << report_.brokenCopy;
    // The recovered values are marked unsaved because their file has just been moved away; until a
    // save succeeds, a refresh() that finds no file would otherwise drop them.
    for (auto it = values_.begin(); it != values_.end(); ++it)
        unsaved_.insert(it.key(), it.value());
    // Nothing is written over a file that could not be kept.
    if (report_.brokenCopy.isEmpty())
        return;
    stamp_ = stampOf(path_);
    diskBytes_.clear();
    if (!values_.isEmpty())
        save();
}

// Const because the getters call it; the cached values, stamp and bytes are mutable for that
// reason. An unreadable store never refreshes, so it stays as load() left it.
void PreferenceStore::refresh() const {
    if (!readable() || stampOf(path_) == stamp_)
        return;
    const IniValues mine = values_;
    const QByteArray myBytes = diskBytes_;
    QString error;
    // This also updates the stamp, so a damaged file is not parsed again on each getter call, just
    // when it changes once more.
    const std::optional<IniParse> parsed = readDisk(&error);
    // A file another process left unreadable or damaged is not taken over this run's values.
    if (!parsed || !parsed->clean) {
        diskBytes_ = parsed ? diskBytes_ : myBytes;
        return;
    }
    values_ = parsed->values;
    // An entry without a value is a pending removal. With a=1 and b=2 on disk, and unsaved a=9 and
    // b removed, the result is a=9 alone.
    for (auto it = unsaved_.begin(); it != unsaved_.end(); ++it) {
        if (it.value())
            values_.insert(it.key(), *it.value());
        else
            values_.remove(it.key());
    }
}

void PreferenceStore::reload() {
    refresh();
}

// The INI file holds text; a boolean is the text "true" or "false" written by setBool. Anything
// that was not written as a single text (lists, typed variants) is of the wrong type.
std::optional<bool> PreferenceStore::getBool(const QString& key) const {
    // A missing key or a non-plain value comes back empty and equals neither text. The match is
    // exact, so "TRUE" or "1" also gives no value.
    const std::optional<QString> s = getString(key);
    if (s == QLatin1String("true"))
        return true;
    if (s == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<QString> PreferenceStore::getString(const QString& key) const {
    refresh();
    const auto it = values_.constFind(key);
    if (it == values_.constEnd() || !it->plain)
        return std::nullopt;
    return it->text;
}

// Also true for a value that is not plain, for which getString() returns nothing.
bool PreferenceStore::contains(const QString& key) const {
    refresh();
    return values_.contains(key);
}

bool PreferenceStore::setBool(const QString& key, bool value) {
    return change({{key, IniValue{textOf(value), true, {}}}});
}

bool PreferenceStore::setString(const QString& key, const QString& value) {
    return change({{key, IniValue{value, true, {}}}});
}

bool PreferenceStore::setStrings(const QList<std::pair<QString, QString>>& values) {
    QList<std::pair<QString, std::optional<IniValue>>> changes;
    for (const auto& [key, value] : values)
        changes.append({key, IniValue{value, true, {}}});
    return change(changes);
}

bool PreferenceStore::remove(const QString& key) {
    return change({{key, std::nullopt}});
}

// The refresh comes first so that the full rewrite in save() includes other processes' keys.
// Changes enter `unsaved_` before the write and stay there if it fails; `changed` is then not
// emitted, although the getters already return the new values.
bool PreferenceStore::change(const QList<std::pair<QString, std::optional<IniValue>>>& changes) {
    refresh();
    for (const auto& [key, value] : changes) {
        unsaved_.insert(key, value);
        if (value)
            values_.insert(key, *value);
        else
            values_.remove(key);
    }
    if (!save())
        return false;
    for (const auto& change : changes)
        Q_EMIT changed(change.first);
    return true;
}

bool PreferenceStore::save() {
    if (!readable()) {
        Q_EMIT saveFailed(WriteProblem::notWritable, report_.detail);
        return false;
    }
    const QByteArray bytes = serializeIni(values_);
    // Equal bytes are not enough: with no file on disk the remembered bytes are empty too, and the
    // size test makes sure the file is still created.
    if (bytes == diskBytes_ && stamp_.size >= 0) {
        unsaved_.clear();
        return true;
    }
    const WriteResult written = writeFileAtomically(path_, bytes, ownerOnlyFile);
    if (!written.ok()) {
        qWarning().noquote() << "Preferences not saved to" << path_ << "-" << written.detail;
        Q_EMIT saveFailed(written.problem, written.detail);
        return false;
    }
    diskBytes_ = bytes;
    // Taking the stamp anew keeps the next refresh() from treating this write as another
    // process's.
    stamp_ = stampOf(path_);
    unsaved_.clear();
    return true;
}

} // namespace tarvo::platform
