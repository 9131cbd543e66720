#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPair>
#include <QUrl>
#include <qcorotask.h>

namespace tarvo {

struct HttpResponse {
    int status = 0; // 0 when no response arrived
    QByteArray body;
    QString error; // network error, time-out, ...; empty on a response
    bool ok() const { return error.isEmpty() && status >= 200 && status <= 299; }
};

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// One HTTP client per client object. Never throws: failures come back in the response.
// Hosts "localhost" and "*.localhost" are reached on 127.0.0.1 by the client itself, keeping the
// Host header and the TLS peer name, since the system resolver may not know them. Only in
// developer mode, and only for those hosts, is an untrusted certificate (the stand-in's) accepted.
class HttpClient : public QObject {
    Q_OBJECT
public:
    explicit HttpClient(QObject* parent = nullptr);

    QCoro::Task<HttpResponse> get(QUrl url, HttpHeaders headers, int timeoutMs);
    QCoro::Task<HttpResponse> post(QUrl url, HttpHeaders headers, QByteArray body, int timeoutMs);

    static bool isLoopbackName(const QString& host);

private:
    QCoro::Task<HttpResponse> send(QByteArray verb, QUrl url, HttpHeaders headers, QByteArray body,
                                   int timeoutMs);
    QNetworkAccessManager network_;
};

} // namespace tarvo
