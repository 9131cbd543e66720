/*
 * Holds a certificate and its key both as loaded Qt objects and as PEM files, for code that wants
 * either form; the constructor does all the work.
 */
#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tarvo::test {

// A throwaway self-signed certificate made by openssl for the given DNS names.
class SelfSignedCertificate {
public:
    explicit SelfSignedCertificate(const QStringList& dnsNames);
    bool isValid() const { return !certificate_.isNull() && !key_.isNull(); }
    QString error() const { return error_; }
    QString certificatePath() const { return dir_.filePath(QStringLiteral("cert.pem")); }
    QString keyPath() const { return dir_.filePath(QStringLiteral("key.pem")); }
    const QSslCertificate& certificate() const { return certificate_; }
    const QSslKey& key() const { return key_; }

private:
    // The directory and its files are deleted with this object, so the paths hold only while it
    // lives.
    QTemporaryDir dir_;
    QSslCertificate certificate_;
    QSslKey key_;
    QString error_;
};

} // namespace tarvo::test
