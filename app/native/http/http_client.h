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
    QString error;         // network error, time-out, body over the limit, ...; empty on a response
    bool tooLarge = false; // the body passed the client's limit and was not read further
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
    // What a response body may hold unless the owner sets its own limit.
    static constexpr qint64 defaultBodyLimit = 1024 * 1024;

    explicit HttpClient(QObject* parent = nullptr);

    // Every body is read whole into memory: one larger than this (announced or as it arrives)
    // is cut off there and the response is an error.
    void setBodyLimit(qint64 bytes) { bodyLimit_ = bytes; }
    qint64 bodyLimit() const { return bodyLimit_; }

    QCoro::Task<HttpResponse> get(QUrl url, HttpHeaders headers, int timeoutMs);
    QCoro::Task<HttpResponse> post(QUrl url, HttpHeaders headers, QByteArray body, int timeoutMs);

    static bool isLoopbackName(const QString& host);

private:
    QCoro::Task<HttpResponse> send(QByteArray verb, QUrl url, HttpHeaders headers, QByteArray body,
                                   int timeoutMs);
    QNetworkAccessManager network_;
    qint64 bodyLimit_ = defaultBodyLimit;
};

} // namespace tarvo
