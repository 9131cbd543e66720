#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QUrl>
#include <functional>

namespace tarvo::test {

// A small HTTP/1.1 server on 127.0.0.1, plain or TLS: a handler answers, and every request it
// was sent is kept for the test to read.
class LoopbackHttpServer : public QTcpServer {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray path;                      // as sent, with the query
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    struct Response {
        int status = 200;
        QByteArray body{};
        QList<QPair<QByteArray, QByteArray>> headers{};
        bool hang = false; // never answer
    };
    using Handler = std::function<Response(const Request&)>;

    // Without a certificate the server speaks plain HTTP.
    explicit LoopbackHttpServer(Handler handler, QSslCertificate certificate = QSslCertificate(),
                                QSslKey key = {});

    // A handler that answers every request with one HTML page.
    static Handler page(QByteArray html);

    // Listens on `port`, or on a free one when it is 0; 0 when it cannot.
    quint16 start(quint16 port = 0);
    // `path` on this server, addressed as 127.0.0.1.
    QUrl url(const QString& path = QStringLiteral("/")) const;

    QList<Request> requests;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    // Answers the first whole request in `buffer`; false when none is complete yet.
    bool serveOne(QTcpSocket* socket, QByteArray& buffer);

    Handler handler_;
    QSslCertificate certificate_;
    QSslKey key_;
};

} // namespace tarvo::test
