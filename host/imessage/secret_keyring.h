#pragma once

#include <QString>

namespace tarvo::host {

// The user's login keyring, reduced to what the iMessage host keeps in it: one text per item.
class SecretKeyring {
public:
    enum class Status { Found, Missing, Unreachable };
    struct ReadResult {
        Status status = Status::Unreachable;
        QString value;
    };

    virtual ~SecretKeyring() = default;
    virtual ReadResult read(const QString& item) = 0;
    // False when the keyring did not store it.
    virtual bool write(const QString& item, const QString& value) = 0;
};

// The Secret Service through QtKeychain. Each call waits at most `timeoutMs` (on a local event
// loop); a keyring that has not answered by then counts as unreachable.
class SystemKeyring : public SecretKeyring {
public:
    explicit SystemKeyring(int timeoutMs = 3000)
        : timeoutMs_(timeoutMs) {}
    ReadResult read(const QString& item) override;
    bool write(const QString& item, const QString& value) override;

private:
    int timeoutMs_;
};

} // namespace tarvo::host
