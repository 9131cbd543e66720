#pragma once

#include <QObject>
#include <QString>
#include <qcorotask.h>

namespace tarvo::platform {
class PreferenceStore;
}

namespace tarvo::host {

class SecretKeyring;

// The API password: kept in the keyring, made on first need. A value found under the preference
// key of the same name is taken over and, once the keyring holds it, removed from the file. With
// no keyring, the password lives in memory for this run and is never written to the file.
class ApiPassword : public QObject {
    Q_OBJECT
public:
    static const QString itemName;

    ApiPassword(platform::PreferenceStore& preferences, SecretKeyring& keyring,
                QObject* parent = nullptr);

    // The first call asks the keyring; calls made while it answers wait for that same answer.
    QCoro::Task<QString> value();
    // "tarvo-" and the first 12 characters of a new upper-case UUID.
    static QString generate();

    // Where the password lives: the keyring; memory only, for this run (no keyring answered);
    // or the config file, because the user asked for that when no keyring answered.
    enum class Storage { Keyring, Memory, ConfigFile };
    Storage storage() const { return storage_; }
    static QString storageName(Storage storage);

    // Replaces the password (a new one when `password` is empty) and stores it as before.
    QCoro::Task<QString> replace(QString password);
    // With no keyring, keeps the password in the config file so it outlives this run.
    QCoro::Task<> keepInConfigFile();

Q_SIGNALS:
    // The lookup in flight has ended.
    void settled();

private:
    // A value, not a text: GCC 12 miscompiles string literals in coroutine frames.
    enum class MemoryReason { Unreachable, NotStored };

    QCoro::Task<QString> lookUp();
    QCoro::Task<> store(QString password, bool fromPreferences);
    static void keepInMemory(MemoryReason reason);

    platform::PreferenceStore& preferences_;
    SecretKeyring& keyring_;
    QString cached_;
    bool lookingUp_ = false;
    bool keyringUnreachable_ = false;
    Storage storage_ = Storage::Keyring;
};

} // namespace tarvo::host
