#include "certificate_authority.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace tarvo::standin {

namespace {

QString runOpenssl(const QString& openssl, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(openssl, args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return u"openssl "_qs + args.first() + u" did not finish"_qs;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return u"openssl "_qs + args.first() + u" failed: "_qs +
               QString::fromLocal8Bit(p.readAll()).trimmed();
    return {};
}

} // namespace

CertificateFiles makeCertificates(const QString& dirPath, const QStringList& names) {
    CertificateFiles files;
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty()) {
        files.error =
            QStringLiteral("the openssl command is not installed (apt-get install openssl)");
        return files;
    }
    QDir dir(dirPath);
    if (!dir.mkpath(QStringLiteral("."))) {
        files.error = u"cannot create "_qs + dirPath;
        return files;
    }
    const QString caKey = dir.filePath(QStringLiteral("ca.key"));
    files.caCertificate = dir.filePath(QStringLiteral("ca.pem"));
    files.serverKey = dir.filePath(QStringLiteral("server.key"));
    files.serverCertificate = dir.filePath(QStringLiteral("server.pem"));
    const QString csr = dir.filePath(QStringLiteral("server.csr"));
    const QString ext = dir.filePath(QStringLiteral("server.ext"));

    QStringList altNames;
    for (const QString& n : names)
        altNames << u"DNS:"_qs + n;
    altNames << QStringLiteral("IP:127.0.0.1");
    QFile extFile(ext);
    if (!extFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        files.error = u"cannot write "_qs + ext;
        return files;
    }
    extFile.write("basicConstraints=critical,CA:FALSE\n"
                  "keyUsage=critical,digitalSignature,keyEncipherment\n"
                  "extendedKeyUsage=serverAuth\n"
                  "subjectAltName=" +
                  altNames.join(u',').toUtf8() + '\n');
    extFile.close();

    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"),
                         QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                         QStringLiteral("-nodes")};
    QString error = runOpenssl(
        openssl, QStringList{u"req"_qs, u"-x509"_qs} + ec +
                     QStringList{u"-keyout"_qs, caKey, u"-out"_qs, files.caCertificate, u"-days"_qs,
                                 u"30"_qs, u"-subj"_qs, u"/CN=tarvo-standin local CA"_qs,
                                 u"-addext"_qs, u"basicConstraints=critical,CA:TRUE"_qs,
                                 u"-addext"_qs, u"keyUsage=critical,keyCertSign,cRLSign"_qs});
    if (error.isEmpty()) {
        error = runOpenssl(openssl, QStringList{u"req"_qs} + ec +
                                        QStringList{u"-keyout"_qs, files.serverKey, u"-out"_qs, csr,
                                                    u"-subj"_qs, u"/CN="_qs + names.value(0)});
    }
    if (error.isEmpty()) {
        error = runOpenssl(openssl,
                           {u"x509"_qs, u"-req"_qs, u"-in"_qs, csr, u"-CA"_qs, files.caCertificate,
                            u"-CAkey"_qs, caKey, u"-CAcreateserial"_qs, u"-out"_qs,
                            files.serverCertificate, u"-days"_qs, u"30"_qs, u"-extfile"_qs, ext});
    }
    // The CA key has done its job; nobody should sign anything else with it.
    QFile::remove(caKey);
    QFile::remove(csr);
    QFile::setPermissions(files.serverKey, QFile::ReadOwner | QFile::WriteOwner);
    files.error = error;
    return files;
}

} // namespace tarvo::standin
