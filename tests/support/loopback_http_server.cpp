/*
 * Accepts connections on the loopback address and answers each whole request with what the handler
 * returns. incomingConnection() gives every socket its own buffer, and each arrival of data runs
 * serveOne() until no complete request is left in it. The handler runs inside that read callback,
 * so a slow one holds up the server's other connections too.
 */
#include "support/loopback_http_server.h"

#include <QSslSocket>
#include <memory>

namespace tarvo::test {

LoopbackHttpServer::LoopbackHttpServer(Handler handler, QSslCertificate certificate, QSslKey key)
    : handler_(std::move(handler))
    , certificate_(std::move(certificate))
    , key_(std::move(key)) {}

LoopbackHttpServer::Handler LoopbackHttpServer::page(QByteArray html) {
    return [html = std::move(html)](const Request&) {
        return Response{.body = html, .headers = {{"Content-Type", "text/html; charset=utf-8"}}};
    };
}

quint16 LoopbackHttpServer::start(quint16 port) {
    return listen(QHostAddress::LocalHost, port) ? serverPort() : 0;
}

QUrl LoopbackHttpServer::url(const QString& path) const {
    QUrl url;
    // Follows the same certificate test as incomingConnection(), so the scheme matches what the
    // socket speaks.
    url.setScheme(certificate_.isNull() ? QStringLiteral("http") : QStringLiteral("https"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(serverPort());
    url.setPath(path);
    return url;
}

// Sockets are handled here and never queued, so nextPendingConnection() has nothing to return.
void LoopbackHttpServer::incomingConnection(qintptr descriptor) {
    QTcpSocket* socket = nullptr;
    if (certificate_.isNull()) {
        socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
    } else {
        // The descriptor, certificate and key must be in place before the handshake starts. After
        // it, readAll() yields decrypted bytes, so both kinds of socket share the code below.
        auto* tls = new QSslSocket(this);
        tls->setSocketDescriptor(descriptor);
        tls->setLocalCertificate(certificate_);
        tls->setPrivateKey(key_);
        tls->startServerEncryption();
        socket = tls;
    }
    // A request may arrive in pieces; the buffer lives as long as the connection.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        // One read can bring several requests, and no further readyRead is due for those already
        // buffered.
        while (serveOne(socket, *buffer)) {
        }
    });
}

bool LoopbackHttpServer::serveOne(QTcpSocket* socket, QByteArray& buffer) {
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    Request request;
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Only the first colon separates, so "Host: a:80" gives the value "a:80".
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    // A missing Content-Length counts as no body. With the blank line found at 50 and a length of
    // 10, 64 bytes are needed; until then the buffer stays untouched and is parsed again on the
    // next read.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headerEnd + 4 + length)
        return false;
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.remove(0, headerEnd + 4 + length);
    requests.append(request);

    const Response response = handler_(request);
    // The request is already recorded and out of the buffer, so the client waits on an open
    // connection while later requests on it are still served.
    if (response.hang)
        return true;
    // Clients ignore the reason phrase; one placeholder serves every status.
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\n";
    for (const auto& [name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    // The connection stays open, so this length is how the client knows where the body ends.
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Connection: keep-alive\r\n\r\n" + response.body;
    socket->write(out);
    return true;
}

} // namespace tarvo::test
