#include "http_client.h"

#include "base/later_deleter.h"
#include "config/tarvo_config.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace tarvo {

namespace {

int defaultPort(const QString& scheme) {
    return scheme == QLatin1String("https") ? 443 : 80;
}

QString describeError(QNetworkReply& reply, bool timedOut, int timeoutMs) {
    if (timedOut)
        return QStringLiteral("timed out after %1 ms").arg(timeoutMs);
    const QString text = reply.errorString();
    return text.isEmpty() ? QStringLiteral("network error %1").arg(int(reply.error())) : text;
}

} // namespace

HttpClient::HttpClient(QObject* parent)
    : QObject(parent) {}

bool HttpClient::isLoopbackName(const QString& host) {
    QString name = host.trimmed().toLower();
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name == QLatin1String("localhost") || name.endsWith(QLatin1String(".localhost"));
}

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, HttpHeaders headers, int timeoutMs) {
    co_return co_await send(QByteArrayLiteral("GET"), std::move(url), std::move(headers), {},
                            timeoutMs);
}

QCoro::Task<HttpResponse> HttpClient::post(QUrl url, HttpHeaders headers, QByteArray body,
                                           int timeoutMs) {
    co_return co_await send(QByteArrayLiteral("POST"), std::move(url), std::move(headers),
                            std::move(body), timeoutMs);
}

QCoro::Task<HttpResponse> HttpClient::send(QByteArray verb, QUrl url, HttpHeaders headers,
                                           QByteArray body, int timeoutMs) {
    HttpResponse response;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        response.error = QStringLiteral("unsupported URL: ") + url.toDisplayString();
        co_return response;
    }

    const QString host = url.host().toLower();
    const bool loopbackName = isLoopbackName(host);
    QUrl target = url;
    QNetworkRequest request;
    if (loopbackName) {
        // Every *.localhost name is loopback (RFC 6761); the system resolver may not know that.
        target.setHost(QStringLiteral("127.0.0.1"));
        const int port = url.port(-1);
        const QString authority = (port == -1 || port == defaultPort(scheme))
                                      ? host
                                      : host + QLatin1Char(':') + QString::number(port);
        request.setRawHeader("Host", authority.toUtf8());
        request.setPeerVerifyName(host);
        // HTTP/2 takes the authority from the URL and drops a Host header; keep HTTP/1.1 here.
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    }
    request.setUrl(target);
    for (const auto& [name, value] : headers) {
        if (loopbackName && name.compare("host", Qt::CaseInsensitive) == 0)
            continue;
        request.setRawHeader(name, value);
    }
    // A redirect to another origin could carry the identity headers elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    if (timeoutMs > 0)
        request.setTransferTimeout(timeoutMs);

    std::unique_ptr<QNetworkReply, LaterDeleter> reply(
        network_.sendCustomRequest(request, verb, body));

    // The stand-in's certificate is self-made. Accept it only in developer mode and only for the
    // loopback names; the answer must be given inside the signal, before the handshake goes on.
    QObject::connect(
        reply.get(), &QNetworkReply::sslErrors, reply.get(),
        [replyPtr = reply.get(), loopbackName](const QList<QSslError>& errors) {
            if (loopbackName && TarvoConfig::isDeveloperMode())
                replyPtr->ignoreSslErrors(errors);
        },
        Qt::DirectConnection);

    // A body past the limit is not read further: a huge answer costs no more memory than that.
    bool tooLarge = false;
    const qint64 limit = bodyLimit_;
    QObject::connect(
        reply.get(), &QNetworkReply::downloadProgress, reply.get(),
        [&tooLarge, limit, replyPtr = reply.get()](qint64 received, qint64 total) {
            if (!tooLarge && (received > limit || total > limit)) {
                tooLarge = true;
                replyPtr->abort();
            }
        },
        Qt::DirectConnection);

    // The transfer time-out restarts with every byte; the overall limit keeps a slow drip bounded.
    bool timedOut = false;
    QTimer deadline;
    if (timeoutMs > 0) {
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&timedOut, &reply] {
            timedOut = true;
            reply->abort();
        });
        deadline.start(timeoutMs);
    }

    QPointer<QNetworkReply> guard(reply.get());
    co_await reply.get();
    deadline.stop();
    if (!guard) {
        response.error = QStringLiteral("request abandoned");
        reply.release();
        co_return response;
    }

    if (tooLarge) {
        response.tooLarge = true;
        response.error = QStringLiteral("response body larger than %1 bytes").arg(limit);
        co_return response;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply->error() == QNetworkReply::OperationCanceledError ||
        reply->error() == QNetworkReply::TimeoutError)
        timedOut = timedOut || timeoutMs > 0;
    if (status.isValid() && !timedOut) {
        response.status = status.toInt();
        response.body = reply->readAll();
    } else {
        response.error = describeError(*reply, timedOut, timeoutMs);
    }
    co_return response;
}

} // namespace tarvo
