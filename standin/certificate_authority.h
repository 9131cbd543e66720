#pragma once

#include <QString>
#include <QStringList>

namespace tarvo::standin {

// Files of a throw-away local CA and the server certificate it signed.
struct CertificateFiles {
    QString caCertificate;
    QString serverCertificate;
    QString serverKey;
    QString error; // empty on success
};

// Makes a fresh CA and a server certificate for `names` (DNS names; 127.0.0.1 is added)
// in `dir`, with the openssl command. Keys are readable by the owner only.
CertificateFiles makeCertificates(const QString& dir, const QStringList& names);

} // namespace tarvo::standin
