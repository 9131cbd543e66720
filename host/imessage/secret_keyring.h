#pragma once

#include <QString>
#include <qcorotask.h>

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
    virtual QCoro::Task<ReadResult> read(QString item) = 0;
    // False when the keyring did not store it.
    virtual QCoro::Task<bool> write(QString item, QString value) = 0;
};

// The Secret Service through QtKeychain. Each call waits at most `timeoutMs`; a keyring that has
// not answered by then counts as unreachable.
class SystemKeyring : public SecretKeyring {
public:
    explicit SystemKeyring(int timeoutMs = 3000)
        : timeoutMs_(timeoutMs) {}
    QCoro::Task<ReadResult> read(QString item) override;
    QCoro::Task<bool> write(QString item, QString value) override;

private:
    int timeoutMs_;
};

} // namespace tarvo::host
