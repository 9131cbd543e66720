/*
 * Answers a request on a loopback port with the same page, whatever path was asked for. Call
 * listen() first: it lets the system pick a free port, which url() then reads back. Sockets are
 * served from the event loop, so a test must keep that loop running while it waits.
 */
#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace tarvo::test {

// Serves one fixed HTML page over plain HTTP on 127.0.0.1: a host outside the product.
class LoopbackPageServer {
public:
    explicit LoopbackPageServer(QByteArray html)
        : html_(std::move(html)) {
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    request_ += socket->readAll();
                    // A request can arrive in pieces; nothing is sent until the blank line that
                    // ends its headers is there.
                    if (!request_.contains("\r\n\r\n"))
                        return;
                    request_.clear();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                                  "Connection: close\r\nContent-Length: " +
                                  QByteArray::number(html_.size()) + "\r\n\r\n" + html_);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    bool listen() { return server_.listen(QHostAddress::LocalHost, 0); }
    QUrl url(const QString& path = QStringLiteral("/")) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }

private:
    QTcpServer server_;
    QByteArray html_;
    QByteArray request_;
};

} // namespace tarvo::test
