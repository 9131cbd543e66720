/*
 * Runs the openssl program to write a key and a one-day certificate into a temporary directory,
 * then loads both into Qt's types. A failure on the way leaves a message in `error_` and both
 * objects null, which isValid() reports.
 */
#include "support/self_signed_certificate.h"

#include <QFile>
#include <QProcess>

namespace tarvo::test {

SelfSignedCertificate::SelfSignedCertificate(const QStringList& dnsNames) {
    QStringList alt;
    for (const QString& name : dnsNames)
        alt << QStringLiteral("DNS:") + name;
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=") + dnsNames.value(0), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=") + alt.join(QLatin1Char(',')),
                   QStringLiteral("-keyout"), keyPath(), QStringLiteral("-out"),
                   certificatePath()});
    // waitForFinished() also returns false when openssl could not be started, so a missing program
    // ends here too.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        error_ =
            QStringLiteral("openssl failed: ") + QString::fromUtf8(openssl.readAllStandardError());
        return;
    }
    QFile certFile(certificatePath());
    QFile keyFile(keyPath());
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("cannot read the certificate files");
        return;
    }
    certificate_ = QSslCertificate(&certFile, QSsl::Pem);
    key_ = QSslKey(&keyFile, QSsl::Ec, QSsl::Pem);
}

} // namespace tarvo::test
