#include "single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QTimer>
#include <unistd.h>

namespace tarvo::host {

namespace {

// A message is one link per line and an empty line at the end. Links come from the desktop's
// URL handler; anything far beyond that is not a real hand-over.
constexpr int maxLinks = 32;
constexpr int peerTimeoutMs = 5000;
const QByteArray acknowledgement = QByteArrayLiteral("ok\n");

// The socket belongs to this user only. In a shared directory such as /tmp another user could
// have put one there to catch our links, which may carry a sign-in code.
QString socketPath(const QString& serverName) {
    return QDir::isAbsolutePath(serverName) ? serverName
                                            : QDir::tempPath() + QLatin1Char('/') + serverName;
}

bool ownedByUs(const QString& serverName) {
    const QFileInfo info(socketPath(serverName));
    return !info.exists() || info.ownerId() == ::getuid();
}

} // namespace

QString SingleInstance::defaultServerName() {
    const QString name = QStringLiteral("tarvo-%1").arg(::getuid());
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime + QLatin1Char('/') + name;
    return name;
}

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent)
    , serverName_(std::move(serverName)) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::isAlive() const {
    QLocalSocket probe;
    probe.connectToServer(serverName_);
    const bool alive = probe.waitForConnected(1000);
    probe.abort();
    return alive;
}

bool SingleInstance::listen() {
    if (server_.isListening())
        return true;
    // Two starts at the same moment must not both decide the socket is stale and remove each
    // other's; the lock makes the check and the listen one step.
    QLockFile lock(socketPath(serverName_) + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(3000)) {
        error_ = QStringLiteral("could not lock %1").arg(lock.fileName());
        return false;
    }
    if (QFileInfo::exists(socketPath(serverName_))) {
        if (!ownedByUs(serverName_)) {
            error_ = QStringLiteral("%1 belongs to another user").arg(socketPath(serverName_));
            return false;
        }
        if (isAlive()) {
            error_ = QStringLiteral("another TARVO is running");
            return false;
        }
        // Left behind by a run that did not end cleanly.
        QLocalServer::removeServer(serverName_);
    }
    if (!server_.listen(serverName_)) {
        error_ = server_.errorString();
        return false;
    }
    return true;
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        auto* buffer = new QByteArray;
        QPointer<QLocalSocket> guard(socket);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [buffer] { delete buffer; });
        // A peer that connects and never finishes its message is dropped.
        QTimer::singleShot(peerTimeoutMs, socket, [guard] {
            if (guard)
                guard->abort();
        });
        auto onData = [this, socket, buffer] {
            buffer->append(socket->readAll());
            if (buffer->size() > maxMessageBytes) {
                socket->abort();
                return;
            }
            const bool complete = buffer->startsWith('\n') || buffer->contains("\n\n");
            if (!complete)
                return;
            const QList<QUrl> links = decode(*buffer);
            buffer->clear();
            socket->write(acknowledgement);
            socket->flush();
            socket->disconnectFromServer();
            Q_EMIT activated(links);
        };
        connect(socket, &QLocalSocket::readyRead, this, onData);
        if (socket->bytesAvailable() > 0)
            onData();
    }
}

bool SingleInstance::sendToRunning(const QString& serverName, const QList<QUrl>& links,
                                   int timeoutMs) {
    if (!ownedByUs(serverName)) {
        qWarning("tarvo: ignoring %s: it belongs to another user", qPrintable(serverName));
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(qMin(timeoutMs, 1000)))
        return false;
    socket.write(encode(links));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(timeoutMs))
        answer.append(socket.readAll());
    return answer.startsWith(acknowledgement);
}

QByteArray SingleInstance::encode(const QList<QUrl>& links) {
    QByteArray message;
    for (const QUrl& link : links) {
        if (link.isValid() && !link.scheme().isEmpty())
            message += link.toEncoded() + '\n';
    }
    return message + '\n';
}

QList<QUrl> SingleInstance::decode(const QByteArray& message) {
    QList<QUrl> links;
    const QList<QByteArray> lines = message.split('\n');
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            break;
        const QUrl url = QUrl::fromEncoded(line.trimmed(), QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty() && links.size() < maxLinks)
            links.append(url);
    }
    return links;
}

} // namespace tarvo::host
