#include "api_password.h"

#include "platform/preferences/preference_store.h"
#include "secret_keyring.h"

#include <QPointer>
#include <QUuid>
#include <qcorosignal.h>

namespace tarvo::host {

const QString ApiPassword::itemName = QStringLiteral("tarvo.imessage.apiPassword");

ApiPassword::ApiPassword(platform::PreferenceStore& preferences, SecretKeyring& keyring,
                         QObject* parent)
    : QObject(parent)
    , preferences_(preferences)
    , keyring_(keyring) {}

QString ApiPassword::generate() {
    return QStringLiteral("tarvo-") +
           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(12);
}

void ApiPassword::keepInMemory(MemoryReason reason) {
    qWarning("iMessage API password kept in memory for this run: %s",
             reason == MemoryReason::Unreachable ? "no keyring could be reached"
                                                 : "the keyring did not store it");
}

QCoro::Task<QString> ApiPassword::value() {
    const QPointer<ApiPassword> self(this);
    // One lookup at a time: two could each make a password and store different ones.
    while (self && lookingUp_)
        co_await qCoro(this, &ApiPassword::settled);
    if (!self)
        co_return QString();
    if (cached_.isEmpty()) {
        lookingUp_ = true;
        const QString found = co_await lookUp();
        if (!self)
            co_return QString();
        cached_ = found;
        lookingUp_ = false;
        Q_EMIT settled();
    }
    // A copy: QCoro 0.8 moves from an lvalue handed to co_return, which would empty the member.
    co_return QString(cached_);
}

QCoro::Task<QString> ApiPassword::lookUp() {
    const QPointer<ApiPassword> self(this);
    const QString legacy = preferences_.getString(itemName).value_or(QString());
    // Once the keyring failed to answer, never wait for it again in this run.
    SecretKeyring::ReadResult stored;
    if (!keyringUnreachable_)
        stored = co_await keyring_.read(itemName);
    if (!self)
        co_return QString();
    if (stored.status == SecretKeyring::Status::Unreachable)
        keyringUnreachable_ = true;

    if (!legacy.isEmpty()) {
        co_await store(legacy, true);
        co_return legacy;
    }
    if (stored.status == SecretKeyring::Status::Found && !stored.value.isEmpty())
        co_return stored.value;
    const QString made = generate();
    co_await store(made, false);
    co_return made;
}

QCoro::Task<> ApiPassword::store(QString password, bool fromPreferences) {
    const QPointer<ApiPassword> self(this);
    // A value the user chose to keep in the file stays there while no keyring takes it.
    const Storage fallback = fromPreferences ? Storage::ConfigFile : Storage::Memory;
    if (keyringUnreachable_) {
        storage_ = fallback;
        keepInMemory(MemoryReason::Unreachable);
        co_return;
    }
    const bool stored = co_await keyring_.write(itemName, password);
    if (!self)
        co_return;
    if (!stored) {
        storage_ = fallback;
        keepInMemory(MemoryReason::NotStored);
        co_return;
    }
    storage_ = Storage::Keyring;
    if (fromPreferences)
        // The keyring holds it now: a secret must not stay in the clear.
        preferences_.remove(itemName);
}

QCoro::Task<QString> ApiPassword::replace(QString password) {
    const QPointer<ApiPassword> self(this);
    co_await value(); // a lookup in flight settles first
    if (!self)
        co_return QString();
    const QString chosen = password.isEmpty() ? generate() : password;
    const bool inFile = storage_ == Storage::ConfigFile;
    cached_ = chosen;
    if (inFile)
        preferences_.setString(itemName, chosen);
    co_await store(chosen, inFile);
    co_return QString(chosen);
}

QCoro::Task<> ApiPassword::keepInConfigFile() {
    const QPointer<ApiPassword> self(this);
    const QString current = co_await value();
    if (!self || storage_ != Storage::Memory || current.isEmpty())
        co_return;
    preferences_.setString(itemName, current);
    storage_ = Storage::ConfigFile;
}

QString ApiPassword::storageName(Storage storage) {
    switch (storage) {
    case Storage::Keyring:
        return QStringLiteral("keyring");
    case Storage::Memory:
        return QStringLiteral("memory");
    case Storage::ConfigFile:
        return QStringLiteral("config");
    }
    return QStringLiteral("memory");
}

} // namespace tarvo::host
