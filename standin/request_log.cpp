/*
 * Keeps a bounded in-memory list of answered requests with the status each one got, and renders it
 * as JSON. record() appends at the end and drops from the front, so the list stays in arrival
 * order, and toJson() keeps that order after its host and path filters.
 */
#include "request_log.h"

#include <QJsonObject>

namespace tarvo::standin {

void RequestLog::record(const HttpRequest& request, int status) {
    // Bounded so a long demo cannot grow without end; the oldest go first.
    if (entries_.size() >= capacity_)
        entries_.removeFirst();
    entries_.append({QDateTime::currentDateTimeUtc(), request.method, request.host, request.path,
                     request.query.toString(QUrl::FullyEncoded), request.headers, request.body,
                     status});
}

// An empty filter lets everything through; a given one must equal the stored text exactly, case
// included.
QJsonArray RequestLog::toJson(const QString& host, const QString& path) const {
    QJsonArray out;
    for (const LoggedRequest& e : entries_) {
        if (!host.isEmpty() && e.host != host)
            continue;
        if (!path.isEmpty() && e.path != path)
            continue;
        QJsonObject headers;
        // A JSON object holds one value per key, so repeated headers are folded under the
        // lower-case name: "Accept: a" followed by "accept: b" becomes "accept": "a, b".
        for (const auto& [name, value] : e.headers) {
            const QString key = QString::fromUtf8(name).toLower();
            const QString existing = headers.value(key).toString();
            headers.insert(key, existing.isEmpty() ? QString::fromUtf8(value)
                                                   : existing + u", " + QString::fromUtf8(value));
        }
        out.append(QJsonObject{{QStringLiteral("at"), e.at.toString(Qt::ISODateWithMs)},
                               {QStringLiteral("method"), QString::fromLatin1(e.method)},
                               {QStringLiteral("host"), e.host},
                               {QStringLiteral("path"), e.path},
                               {QStringLiteral("query"), e.query},
                               {QStringLiteral("headers"), headers},
                               {QStringLiteral("body"), QString::fromUtf8(e.body)},
                               {QStringLiteral("status"), e.status}});
    }
    return out;
}

} // namespace tarvo::standin
