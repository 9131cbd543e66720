/*
 * Posts a push body as JSON to the loopback endpoints named in a list of registrations. A
 * registration's token is itself the URL to post to; it is checked against the loopback rule and
 * used at most once per call. The posts run asynchronously, so the returned count says how many
 * were started, not how many arrived.
 */
#include "push_delivery.h"

#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QUrl>

namespace tarvo::standin {

bool PushDelivery::isLoopbackEndpoint(const QUrl& url) {
    // QUrl::host() gives an IPv6 address without its brackets, hence the bare ::1 below.
    const QString host = url.host().toLower();
    return url.isValid() && url.scheme() == u"http" &&
           (host == u"127.0.0.1" || host == u"localhost" || host == u"::1");
}

int PushDelivery::deliver(const QJsonArray& registrations, const QString& endpoint,
                          const QByteArray& body) {
    QSet<QString> sent;
    for (const QJsonValue& v : registrations) {
        const QString token = v.toObject().value(QStringLiteral("token")).toString();
        if (token.isEmpty() || sent.contains(token) || (!endpoint.isEmpty() && token != endpoint))
            continue;
        const QUrl url(token);
        if (!isLoopbackEndpoint(url))
            continue;
        sent.insert(token);
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        request.setTransferTimeout(5000);
        QNetworkReply* reply = network_.post(request, body);
        // The reply outlives this call, so it deletes itself once finished.
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    }
    return int(sent.size());
}

} // namespace tarvo::standin
