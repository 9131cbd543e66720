/*
 * Creates a local certificate authority and a server certificate signed by it, by running the
 * openssl command three times. The steps pass files to one another: the first makes the
 * authority's key and certificate, the second the server's key and signing request, and the third
 * combines them with an extension file written beforehand. The first failure skips the remaining
 * steps, but the clean-up still runs. The caller gets the file paths and an error text, which is
 * empty on success.
 */
#include "certificate_authority.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace tarvo::standin {

namespace {

// Returns an empty text on success and a message otherwise, which lets makeCertificates chain its
// steps on isEmpty. The first argument is the openssl subcommand and names the step in the
// message, so args must not be empty.
QString runOpenssl(const QString& openssl, const QStringList& args) {
    QProcess p;
    // openssl reports problems on standard error; merging the channels lets readAll pick them up
    // for the message.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(openssl, args);
    // Allows 60 seconds. False also comes back when the program could not be started. After kill,
    // the second wait lets the process end before the QProcess is destroyed.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return QStringLiteral("openssl ") + args.first() + QStringLiteral(" did not finish");
    }
    // The exit code means something only after a normal exit, so a crash is tested first.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("openssl ") + args.first() + QStringLiteral(" failed: ") +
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
    // Creates missing parent directories too, and succeeds when the directory already exists.
    if (!dir.mkpath(QStringLiteral("."))) {
        files.error = QStringLiteral("cannot create ") + dirPath;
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
        altNames << QStringLiteral("DNS:") + n;
    altNames << QStringLiteral("IP:127.0.0.1");
    QFile extFile(ext);
    if (!extFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        files.error = QStringLiteral("cannot write ") + ext;
        return files;
    }
    extFile.write("basicConstraints=critical,CA:FALSE\n"
                  "keyUsage=critical,digitalSignature,keyEncipherment\n"
                  "extendedKeyUsage=serverAuth\n"
                  "subjectAltName=" +
                  altNames.join(u',').toUtf8() + '\n');
    // Closing flushes the text to disk before another process reads it.
    extFile.close();

    // Shared by the two calls that create a key, so the authority and the server each get their
    // own. Without "-nodes" openssl would ask for a passphrase to encrypt the key.
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"),
                         QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                         QStringLiteral("-nodes")};
    // With "-x509" the request command writes a self-signed certificate instead of a signing
    // request. CA:TRUE and keyCertSign are what allow it to sign the server's.
    QString error = runOpenssl(
        openssl,
        QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
            QStringList{
                QStringLiteral("-keyout"), caKey, QStringLiteral("-out"), files.caCertificate,
                QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-subj"),
                QStringLiteral("/CN=tarvo-standin local CA"), QStringLiteral("-addext"),
                QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
    if (error.isEmpty()) {
        error = runOpenssl(openssl,
                           QStringList{QStringLiteral("req")} + ec +
                               QStringList{QStringLiteral("-keyout"), files.serverKey,
                                           QStringLiteral("-out"), csr, QStringLiteral("-subj"),
                                           QStringLiteral("/CN=") + names.value(0)});
    }
    if (error.isEmpty()) {
        // Signing doesn't take over extensions from the request by default, so the host names have
        // to come from the extension file.
        error = runOpenssl(openssl, {QStringLiteral("x509"), QStringLiteral("-req"),
                                     QStringLiteral("-in"), csr, QStringLiteral("-CA"),
                                     files.caCertificate, QStringLiteral("-CAkey"), caKey,
                                     QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                                     files.serverCertificate, QStringLiteral("-days"),
                                     QStringLiteral("30"), QStringLiteral("-extfile"), ext});
    }
    // The CA key has done its job; nobody should sign anything else with it.
    QFile::remove(caKey);
    QFile::remove(csr);
    QFile::setPermissions(files.serverKey, QFile::ReadOwner | QFile::WriteOwner);
    // The paths are filled in even when a step failed, so callers must look at the error before
    // using them.
    files.error = error;
    return files;
}

} // namespace tarvo::standin
