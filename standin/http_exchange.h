#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>
#include <optional>

namespace tarvo::standin {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One request as the routes see it: host normalised, path decoded, headers as sent.
struct HttpRequest {
    QByteArray method;
    QString host; // lower case, without port
    QString path;
    QUrlQuery query;
    HeaderList headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const;
    QString cookie(const QString& name) const;
    QString queryValue(const QString& key) const;
    QString pathAndQuery() const;
};

struct HttpResponse {
    int status = 200;
    HeaderList headers;
    QByteArray body;

    void setHeader(const QByteArray& name, const QByteArray& value);
    void addHeader(const QByteArray& name, const QByteArray& value);
    QByteArray header(const QByteArray& name) const;

    static HttpResponse json(int status, const QJsonValue& value);
    static HttpResponse error(int status, const QString& message);
    static HttpResponse html(int status, const QByteArray& body);
    static HttpResponse redirect(const QString& location);
};

// Lower case, cut at the first ":", trimmed.
QString normaliseHost(const QString& host);

// The JSON object of a request body, or a 400 answer saying why it is not one.
struct JsonBody {
    QJsonValue value;
    std::optional<HttpResponse> failure;
};
JsonBody parseJsonBody(const QByteArray& body);

// A callback that stays on the origin: a path starting with one "/" and free of control
// characters and backslashes (which browsers read as "/"); anything else is "/~general".
QString safeCallbackPath(const QString& candidate);

} // namespace tarvo::standin
