#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <functional>

// A small HTTP/1.1 server on 127.0.0.1, plain or TLS, that records what it was sent.
class LoopbackHttpServer : public QTcpServer {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    struct Response {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        bool hang = false; // never answer
    };
    using Handler = std::function<Response(const Request&)>;

    // Without a certificate the server speaks plain HTTP.
    explicit LoopbackHttpServer(Handler handler, QSslCertificate certificate = {},
                                QSslKey key = {});
    quint16 start();

    QList<Request> requests;
    int tlsFailures = 0;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void serve(QTcpSocket* socket, QByteArray* buffer);

    Handler handler_;
    QSslCertificate certificate_;
    QSslKey key_;
};
