/*
 * Gives routes their lookups on a request and the builders for their answers. Header names are
 * compared without regard to case, for reading and for replacing. The static builders fill in
 * status, headers and body together; error is built on json, and parseJsonBody uses error to hand
 * its caller an answer ready to send.
 */
#include "http_exchange.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkCookie>

namespace tarvo::standin {

// The first match wins; a missing header and an empty one both read as empty.
QByteArray HttpRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString HttpRequest::cookie(const QString& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare("cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray& part : value.split(';')) {
            const QByteArray trimmed = part.trimmed();
            // Splits at the first =, so b=x=y gives b the value x=y; a part with no name before
            // the = is skipped.
            const int eq = trimmed.indexOf('=');
            if (eq > 0 && QString::fromUtf8(trimmed.left(eq)) == name)
                return QString::fromUtf8(trimmed.mid(eq + 1));
        }
    }
    return {};
}

QString HttpRequest::queryValue(const QString& key) const {
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

QString HttpRequest::pathAndQuery() const {
    const QString q = query.toString(QUrl::FullyEncoded);
    return q.isEmpty() ? path : path + u'?' + q;
}

void HttpResponse::setHeader(const QByteArray& name, const QByteArray& value) {
    // Drops every earlier header of that name, so one value remains. addHeader keeps them, for
    // names that may repeat, such as Set-Cookie.
    headers.removeIf(
        [&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
    headers.append({name, value});
}

void HttpResponse::addHeader(const QByteArray& name, const QByteArray& value) {
    headers.append({name, value});
}

QByteArray HttpResponse::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

HttpResponse HttpResponse::json(int status, const QJsonValue& value) {
    HttpResponse r;
    r.status = status;
    r.setHeader("Content-Type", "application/json");
    r.setHeader("Cache-Control", "no-store");
    // Anything but an array goes through toObject, so a plain text or number would be sent as {}.
    if (value.isArray())
        r.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else
        r.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return r;
}

HttpResponse HttpResponse::error(int status, const QString& message) {
    return json(status, QJsonObject{{QStringLiteral("error"), message},
                                    {QStringLiteral("status"), status}});
}

HttpResponse HttpResponse::html(int status, const QByteArray& body) {
    HttpResponse r;
    r.status = status;
    r.setHeader("Content-Type", "text/html; charset=utf-8");
    r.setHeader("Cache-Control", "no-store");
    r.body = body;
    return r;
}

HttpResponse HttpResponse::redirect(const QString& location) {
    HttpResponse r;
    r.status = 302;
    r.setHeader("Location", location.toUtf8());
    r.setHeader("Cache-Control", "no-store");
    r.setHeader("Content-Type", "text/html; charset=utf-8");
    // The location sits inside a quoted attribute here, so it is escaped; the Location header
    // takes it unescaped.
    r.body = "<!doctype html><a href=\"" + location.toHtmlEscaped().toUtf8() + "\">Continue</a>\n";
    return r;
}

QString normaliseHost(const QString& host) {
    QString h = host.trimmed().toLower();
    // Api.Test:8443 becomes api.test; the last trim drops a space left before the colon.
    const int colon = h.indexOf(u':');
    if (colon >= 0)
        h.truncate(colon);
    return h.trimmed();
}

JsonBody parseJsonBody(const QByteArray& body) {
    // On failure the value stays null, so callers must look at failure first.
    if (body.trimmed().isEmpty())
        return {{}, HttpResponse::error(400, QStringLiteral("Request body must be JSON"))};
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error != QJsonParseError::NoError)
        return {
            {},
            HttpResponse::error(400, QStringLiteral("Malformed JSON body: ") + err.errorString())};
    if (doc.isArray())
        return {doc.array(), std::nullopt};
    return {doc.object(), std::nullopt};
}

QString safeCallbackPath(const QString& candidate) {
    const QString path = candidate.trimmed();
    const QString fallback = QStringLiteral("/~general");
    if (!path.startsWith(u'/') || path.startsWith(u"//"))
        return fallback;
    // Browsers drop tabs and line breaks from a URL, so a tab between two slashes at the start
    // would turn into a leading //. A later //, as in /a//b, is kept.
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == u'\\')
            return fallback;
    }
    return path;
}

} // namespace tarvo::standin
