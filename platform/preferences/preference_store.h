#pragma once

#include "platform/files/file_write.h"
#include "platform/preferences/ini_text.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <sys/types.h>
#include <utility>

namespace tarvo::platform {

// The user's key-value preference store: booleans and texts by key, in an INI file at
// $XDG_CONFIG_HOME/tarvo/tarvo.conf. Booleans are stored as booleans, texts as texts; a value of
// another type reads as missing. Writes reach the disk before they return, or fail and say so;
// a change whose write failed is kept for the run and written with the next write that works.
class PreferenceStore : public QObject {
    Q_OBJECT
public:
    using Now = std::function<QDateTime()>;

    // What the start found in the file.
    struct LoadReport {
        enum class Kind {
            fine,
            // The file was damaged or too large: it was moved to `brokenCopy` (empty when it
            // could not be moved) and the store starts from `keptKeys`, what could be read.
            recovered,
            // The file is there but cannot be read (a folder in its place, another owner): the
            // store starts empty and never writes over it.
            unreadable,
        };
        Kind kind = Kind::fine;
        QString brokenCopy;
        QStringList keptKeys;
        QString detail; // why, in the system's words
    };

    // Larger than any file of ours: what is bigger was written by something else.
    static constexpr qint64 maxFileBytes = 4 * 1024 * 1024;

    // The file every process of this user shares.
    static QString defaultPath();

    explicit PreferenceStore(QObject* parent = nullptr);
    // `now` names the copy of a damaged file; the system time without it.
    explicit PreferenceStore(const QString& path, QObject* parent = nullptr, Now now = {});
    ~PreferenceStore() override;

    QString path() const;
    const LoadReport& loadReport() const { return report_; }
    bool readable() const { return report_.kind != LoadReport::Kind::unreadable; }

    std::optional<bool> getBool(const QString& key) const;
    std::optional<QString> getString(const QString& key) const;
    bool contains(const QString& key) const;

    // False when the file could not be written; the value holds for this run all the same.
    bool setBool(const QString& key, bool value);
    bool setString(const QString& key, const QString& value);
    // Several texts in one write: all reach the disk, or none does and it says so.
    bool setStrings(const QList<std::pair<QString, QString>>& values);
    bool remove(const QString& key);

    // Re-read the file, picking up writes of other processes.
    void reload();

Q_SIGNALS:
    void changed(const QString& key);
    // A write failed; the changes wait in memory.
    void saveFailed(tarvo::platform::WriteProblem problem, const QString& detail);

private:
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        qint64 size = -1;
        qint64 modifiedNs = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };

    static Stamp stampOf(const QString& path);
    void load(const Now& now);
    // Picks up what another process wrote since the last read, keeping this run's unsaved
    // changes on top.
    void refresh() const;
    // Nothing when the file cannot be read, with the reason in `error`.
    std::optional<IniParse> readDisk(QString* error) const;
    bool change(const QList<std::pair<QString, std::optional<IniValue>>>& changes);
    // Writes the values when they differ from the file.
    bool save();

    QString path_;
    LoadReport report_;
    mutable IniValues values_;
    mutable Stamp stamp_;
    mutable QByteArray diskBytes_;
    QMap<QString, std::optional<IniValue>> unsaved_;
};

} // namespace tarvo::platform
