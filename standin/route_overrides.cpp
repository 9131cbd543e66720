/*
 * Holds canned answers that take the place of a route's own. add() checks a JSON description and
 * puts the result at the front of the list; answer() walks from the front, so the newest matching
 * override decides, and builds the response from it. An override with a limited number of answers
 * is counted down in answer() and drops out after its last one. When add() returns an error text,
 * nothing has been stored.
 */
#include "route_overrides.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tarvo::standin {

bool RouteOverride::matches(const HttpRequest& request) const {
    if (!method.isEmpty() && method != request.method)
        return false;
    if (!host.isEmpty() && host != request.host)
        return false;
    if (path.endsWith(u'*'))
        return request.path.startsWith(path.chopped(1));
    return request.path == path;
}

std::variant<int, QString> RouteOverrides::add(const QJsonObject& fields) {
    RouteOverride o;
    o.path = fields.value(QStringLiteral("path")).toString();
    if (!o.path.startsWith(u'/'))
        return QStringLiteral("\"path\" must be a path starting with \"/\"");
    const QJsonValue status = fields.value(QStringLiteral("status"));
    if (!status.isUndefined()) {
        // A fractional number such as 200.5 is refused too, because toInt() gives 0 for it. An
        // absent status keeps the default of 200.
        if (!status.isDouble() || status.toInt() < 100 || status.toInt() > 599)
            return QStringLiteral("\"status\" must be a number from 100 to 599");
        o.status = status.toInt();
    }
    // Upper-cased because matches() compares the method exactly. A missing field ends up empty,
    // which matches any method.
    o.method = fields.value(QStringLiteral("method")).toString().toUpper().toLatin1();
    o.host = normaliseHost(fields.value(QStringLiteral("host")).toString());
    if (fields.contains(QStringLiteral("contentType")))
        o.contentType = fields.value(QStringLiteral("contentType")).toString().toUtf8();
    const QJsonValue body = fields.value(QStringLiteral("body"));
    // A text goes out verbatim, so a test can serve a body that is deliberately not JSON.
    if (body.isString())
        o.body = body.toString().toUtf8();
    else if (body.isObject())
        o.body = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    else if (body.isArray())
        o.body = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    else if (!body.isUndefined() && !body.isNull())
        return QStringLiteral("\"body\" must be a text, an object or an array");
    const QJsonObject headers = fields.value(QStringLiteral("headers")).toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it) {
        if (!it.value().isString())
            return QStringLiteral("\"headers\" must be an object of texts");
        o.headers.append({it.key().toLatin1(), it.value().toString().toUtf8()});
    }
    // This check has to follow the body's, since it compares with the encoded size in bytes: a
    // body of 10 bytes needs a declared length of at least 11.
    if (fields.contains(QStringLiteral("declaredLength"))) {
        const qint64 declared = qint64(fields.value(QStringLiteral("declaredLength")).toDouble());
        if (declared <= o.body.size())
            return QStringLiteral("\"declaredLength\" must be larger than the body");
        o.declaredLength = declared;
    }
    if (fields.contains(QStringLiteral("times"))) {
        if (fields.value(QStringLiteral("times")).toInt() < 1)
            return QStringLiteral("\"times\" must be a positive number");
        o.remaining = fields.value(QStringLiteral("times")).toInt();
    }
    // The number is taken only after all checks have passed, so a refused description uses none
    // up. clear() leaves the counter alone, so an old id does not come back for a new override.
    o.id = nextId_++;
    // The newest override wins, so a test can layer one over another.
    overrides_.prepend(o);
    return o.id;
}

std::optional<HttpResponse> RouteOverrides::answer(const HttpRequest& request) {
    for (auto it = overrides_.begin(); it != overrides_.end(); ++it) {
        if (!it->matches(request))
            continue;
        HttpResponse r;
        r.status = it->status;
        r.body = it->body;
        if (!it->contentType.isEmpty())
            r.setHeader("Content-Type", it->contentType);
        r.setHeader("Cache-Control", "no-store");
        for (const auto& [name, value] : std::as_const(it->headers))
            r.setHeader(name, value);
        // RequestServer::write() reads this header back and closes the connection after the
        // shorter body.
        if (it->declaredLength > 0)
            r.setHeader("Content-Length", QByteArray::number(it->declaredLength));
        // With "times" 2 the first answer leaves 1, and the second reaches 0 and erases the entry;
        // -1 is not counted at all. Erasing invalidates the iterator, so the response is complete
        // by now and the loop is left at once.
        if (it->remaining > 0 && --it->remaining == 0)
            overrides_.erase(it);
        return r;
    }
    return std::nullopt;
}

QJsonArray RouteOverrides::toJson() const {
    QJsonArray out;
    for (const RouteOverride& o : overrides_) {
        out.append(QJsonObject{{QStringLiteral("id"), o.id},
                               {QStringLiteral("method"), QString::fromLatin1(o.method)},
                               {QStringLiteral("host"), o.host},
                               {QStringLiteral("path"), o.path},
                               {QStringLiteral("status"), o.status},
                               {QStringLiteral("remaining"), o.remaining}});
    }
    return out;
}

} // namespace tarvo::standin
