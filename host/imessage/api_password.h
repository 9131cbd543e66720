#pragma once

#include <QString>

namespace tarvo::platform {
class PreferenceStore;
}

namespace tarvo::host {

class SecretKeyring;

// The API password: kept in the keyring, made on first need. A value found under the preference
// key of the same name is taken over and, once the keyring holds it, removed from the file. With
// no keyring, the password lives in memory for this run and is never written to the file.
class ApiPassword {
public:
    static const QString itemName;

    ApiPassword(platform::PreferenceStore& preferences, SecretKeyring& keyring);

    QString value();
    // "tarvo-" and the first 12 characters of a new upper-case UUID.
    static QString generate();

private:
    void keepInMemory(const QString& reason);

    platform::PreferenceStore& preferences_;
    SecretKeyring& keyring_;
    QString cached_;
    bool keyringUnreachable_ = false;
};

} // namespace tarvo::host
