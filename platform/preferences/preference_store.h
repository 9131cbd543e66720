#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QSettings;

namespace tarvo::platform {

// The user's key-value preference store: booleans and texts by key, in an INI file at
// $XDG_CONFIG_HOME/tarvo/tarvo.conf. Booleans are stored as booleans, texts as texts; a value of
// another type reads as missing. Writes are flushed to disk before they return.
class PreferenceStore : public QObject {
    Q_OBJECT
public:
    // The file every process of this user shares.
    static QString defaultPath();

    explicit PreferenceStore(QObject* parent = nullptr);
    explicit PreferenceStore(const QString& path, QObject* parent = nullptr);
    ~PreferenceStore() override;

    QString path() const;

    std::optional<bool> getBool(const QString& key) const;
    std::optional<QString> getString(const QString& key) const;
    bool contains(const QString& key) const;

    // False when the file could not be written.
    bool setBool(const QString& key, bool value);
    bool setString(const QString& key, const QString& value);
    bool remove(const QString& key);

    // Re-read the file, picking up writes of other processes.
    void reload();

Q_SIGNALS:
    void changed(const QString& key);

private:
    bool commit(const QString& key);
    std::unique_ptr<QSettings> settings_;
};

} // namespace tarvo::platform
