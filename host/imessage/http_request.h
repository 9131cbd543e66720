#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace tarvo::host {

// One request as the API reads it. Header names are lower case.
struct HttpRequest {
    QString method;
    QString path;
    QMap<QString, QString> query;
    QMap<QString, QString> headers;
    QString body;
    quint16 localPort = 0; // the port it came in on; 0 when not known
};

// Lines split only at CRLF; bytes that are not UTF-8 read as an empty request.
HttpRequest parseHttpRequest(const QByteArray& bytes);
// "a=1&b=2": "+" stays "+", a later name wins, percent-decoding falls back to the raw text.
QMap<QString, QString> parseQuery(const QString& query);

} // namespace tarvo::host
