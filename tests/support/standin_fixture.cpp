#include "support/standin_fixture.h"

#include "support/standin_namespace.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvo::test {

StandinFixture::~StandinFixture() {
    stop();
}

QString StandinFixture::executable() {
    const QString dir = qEnvironmentVariable("TARVO_BIN_DIR");
    return (dir.isEmpty() ? QStringLiteral(".") : dir) + QStringLiteral("/tarvo-standin");
}

bool StandinFixture::start() {
    return start(Options{});
}

bool StandinFixture::start(const Options& options) {
    // Stopping comes before the clearing because stop() appends the old process's last stderr
    // output, which would otherwise end up in the new log.
    stop();
    error_.clear();
    skipReason_.clear();
    stderr_.clear();
    Options opts = options;
    if (!inPrivateNetwork()) {
        const QString why = privateNetworkError();
        if (!opts.anyPort) {
            skipReason_ = QStringLiteral("No private network namespace for tarvo-standin (") + why +
                          QStringLiteral("); run as root or enable unprivileged user namespaces");
            return false;
        }
        // Port 0 lets the system choose; the numbers actually in use come back in the ready line.
        opts.port = 0;
        opts.controlPort = 0;
    }
    const QString program = executable();
    if (!QFileInfo(program).isExecutable()) {
        error_ = program + QStringLiteral(" is not built (set TARVO_BIN_DIR)");
        return false;
    }
    process_ = std::make_unique<QProcess>();
    process_->setProgram(program);
    process_->setArguments({QStringLiteral("--port"), QString::number(opts.port),
                            QStringLiteral("--control-port"), QString::number(opts.controlPort)});
    process_->start();
    if (!process_->waitForStarted(10000)) {
        error_ = QStringLiteral("cannot start ") + program + QStringLiteral(": ") +
                 process_->errorString();
        process_.reset();
        return false;
    }
    // The program prints one JSON line on stdout once both ports listen.
    QByteArray out;
    const QDeadlineTimer deadline(30000);
    // The line may arrive in pieces, so output is gathered until a newline, the 30 second deadline
    // or the child's exit.
    while (!out.contains('\n') && !deadline.hasExpired() &&
           process_->state() == QProcess::Running) {
        process_->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        out += process_->readAllStandardOutput();
    }
    stderr_ += process_->readAllStandardError();
    // Text that is not a JSON object parses to an empty object, so `ready` reads as false and the
    // failure path below handles it.
    const QJsonObject ready = QJsonDocument::fromJson(out.left(out.indexOf('\n'))).object();
    if (!ready.value(QStringLiteral("ready")).toBool()) {
        error_ = QStringLiteral("tarvo-standin did not become ready: ") +
                 QString::fromUtf8(stderr_).trimmed();
        stop();
        return false;
    }
    port_ = quint16(ready.value(QStringLiteral("port")).toInt());
    controlPort_ = quint16(ready.value(QStringLiteral("controlPort")).toInt());
    caFile_ = ready.value(QStringLiteral("caFile")).toString();
    return true;
}

void StandinFixture::stop() {
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        // The child gets 5 seconds to end by itself before it is killed.
        if (!process_->waitForFinished(5000)) {
            process_->kill();
            process_->waitForFinished(5000);
        }
    }
    // Unread output lives inside the QProcess, so it is taken before the reset destroys it.
    stderr_ += process_->readAllStandardError();
    process_.reset();
}

bool StandinFixture::isRunning() const {
    return process_ && process_->state() == QProcess::Running;
}

QUrl StandinFixture::controlUrl(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(controlPort_) + path);
}

QList<QSslCertificate> StandinFixture::caCertificates() const {
    return QSslCertificate::fromPath(caFile_, QSsl::Pem);
}

QString StandinFixture::log() {
    if (process_)
        stderr_ += process_->readAllStandardError();
    return QString::fromUtf8(stderr_);
}

std::unique_ptr<StandinClient> StandinFixture::client() const {
    return std::make_unique<StandinClient>(port_, caCertificates());
}

StandinReply StandinFixture::control(const QByteArray& method, const QString& path,
                                     const QJsonValue& body) const {
    return controlRequest(controlPort_, method, path, body);
}

QUrl StandinFixture::url(const QString& host, const QString& pathAndQuery) const {
    QString origin = QStringLiteral("https://") + host;
    if (port_ != 443)
        origin += u':' + QString::number(port_);
    return QUrl(origin + pathAndQuery);
}

} // namespace tarvo::test
