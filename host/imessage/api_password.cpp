#include "api_password.h"

#include "platform/preferences/preference_store.h"
#include "secret_keyring.h"

#include <QUuid>

namespace tarvo::host {

const QString ApiPassword::itemName = QStringLiteral("tarvo.imessage.apiPassword");

ApiPassword::ApiPassword(platform::PreferenceStore& preferences, SecretKeyring& keyring)
    : preferences_(preferences)
    , keyring_(keyring) {}

QString ApiPassword::generate() {
    return QStringLiteral("tarvo-") +
           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(12);
}

void ApiPassword::keepInMemory(const QString& reason) {
    qWarning("iMessage API password kept in memory for this run: %s", qPrintable(reason));
}

QString ApiPassword::value() {
    if (!cached_.isEmpty())
        return cached_;
    const QString legacy = preferences_.getString(itemName).value_or(QString());
    // Once the keyring failed to answer, never wait for it again in this run.
    const SecretKeyring::ReadResult stored =
        keyringUnreachable_ ? SecretKeyring::ReadResult{} : keyring_.read(itemName);
    if (stored.status == SecretKeyring::Status::Unreachable)
        keyringUnreachable_ = true;

    if (!legacy.isEmpty()) {
        cached_ = legacy;
        if (keyringUnreachable_) {
            keepInMemory(QStringLiteral("no keyring could be reached"));
        } else if (keyring_.write(itemName, legacy)) {
            // The keyring holds it now: a secret must not stay in the clear.
            preferences_.remove(itemName);
        } else {
            keepInMemory(QStringLiteral("the keyring did not store it"));
        }
        return cached_;
    }
    if (stored.status == SecretKeyring::Status::Found && !stored.value.isEmpty()) {
        cached_ = stored.value;
        return cached_;
    }
    cached_ = generate();
    if (keyringUnreachable_)
        keepInMemory(QStringLiteral("no keyring could be reached"));
    else if (!keyring_.write(itemName, cached_))
        keepInMemory(QStringLiteral("the keyring did not store it"));
    return cached_;
}

} // namespace tarvo::host
