/*
 * Sends HTTP requests that block until the reply is in, for tests talking to a local server under
 * several host names. send() connects such names to the loopback address but keeps the original
 * name for the Host header, the certificate check and the cookies. Redirects are left to the
 * caller or to follow(), which goes through get() and so shares the cookie jar. controlRequest()
 * stands apart, with a manager of its own and no cookies.
 */
#include "support/standin_client.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTimer>

namespace tarvo::test {

namespace {

constexpr int requestTimeoutMs = 15000;

// The wait runs a nested event loop, so timers and other objects of this thread keep working
// meanwhile.
StandinReply run(QNetworkAccessManager& nam, const QByteArray& method, const QNetworkRequest& req,
                 const QByteArray& body) {
    QNetworkReply* reply = nam.sendCustomRequest(req, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(requestTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    StandinReply out;
    // The message is set before the status is read, so the error text that abort() produces does
    // not replace it.
    if (!reply->isFinished()) {
        reply->abort();
        out.error = QStringLiteral("timed out");
    }
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.headers = reply->rawHeaderPairs();
    out.body = reply->readAll();
    // A reply with any HTTP status, 404 or 500 included, leaves `error` empty; only a request that
    // got no status sets it.
    if (out.status == 0 && out.error.isEmpty())
        out.error = reply->errorString();
    reply->deleteLater();
    return out;
}

bool isLocalHost(const QString& host) {
    // The dot matters: `app.localhost` matches and `mylocalhost` does not. The comparison is
    // case-sensitive, so callers pass the host in lower case.
    return host == u"localhost" || host.endsWith(u".localhost");
}

} // namespace

QByteArray StandinReply::header(const QByteArray& name) const {
    const auto values = headerValues(name);
    return values.isEmpty() ? QByteArray() : values.first();
}

QList<QByteArray> StandinReply::headerValues(const QByteArray& name) const {
    QList<QByteArray> out;
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // QNetworkReply joins repeated Set-Cookie headers with a newline.
        for (const QByteArray& part : value.split('\n'))
            out.append(part);
    }
    return out;
}

// A body that is not a JSON object, or not JSON at all, gives an empty object.
const QJsonObject StandinReply::json() const {
    return QJsonDocument::fromJson(body).object();
}

QJsonArray StandinReply::jsonArray() const {
    return QJsonDocument::fromJson(body).array();
}

QString StandinReply::location() const {
    return QString::fromUtf8(header("Location"));
}

StandinClient::StandinClient(quint16 port, QList<QSslCertificate> caCertificates)
    : port_(port)
    , ca_(std::move(caCertificates))
    , nam_(std::make_unique<QNetworkAccessManager>())
    , jar_(std::make_unique<QNetworkCookieJar>()) {
    // The jar is ours, keyed by the original host; the manager must not keep its own.
    nam_->setCookieJar(new QNetworkCookieJar(nam_.get()));
}

StandinClient::~StandinClient() = default;

QSslConfiguration StandinClient::trustingConfiguration(const QList<QSslCertificate>& ca) {
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // This replaces the default authorities instead of adding to them, so only certificates that
    // chain to `ca` are accepted.
    ssl.setCaCertificates(ca);
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return ssl;
}

void StandinClient::clearCookies() {
    jar_ = std::make_unique<QNetworkCookieJar>();
}

StandinReply StandinClient::get(const QUrl& url, const RawHeaders& headers) {
    return send("GET", url, {}, headers);
}

StandinReply StandinClient::post(const QUrl& url, const QByteArray& body,
                                 const RawHeaders& headers) {
    return send("POST", url, body, headers);
}

StandinReply StandinClient::send(const QByteArray& method, const QUrl& url, const QByteArray& body,
                                 const RawHeaders& headers) {
    QUrl target = url;
    QNetworkRequest req;
    const QString host = url.host().toLower();
    // With port 8443, a request for `app.localhost` connects to loopback port 8443, sends the Host
    // header `app.localhost:8443` and checks the certificate against `app.localhost`. On port 443
    // the header carries no port. Other hosts are left as they are.
    if (isLocalHost(host)) {
        target.setHost(QStringLiteral("127.0.0.1"));
        target.setPort(port_);
        const QByteArray hostHeader =
            port_ == 443 ? host.toUtf8() : host.toUtf8() + ':' + QByteArray::number(port_);
        req.setRawHeader("Host", hostHeader);
        req.setPeerVerifyName(host);
    }
    req.setUrl(target);
    req.setSslConfiguration(trustingConfiguration(ca_));
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::ManualRedirectPolicy);
    // The manager would file cookies under the loopback address and so mix those of different
    // hosts; both directions are handled by hand with `jar_`.
    req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setTransferTimeout(requestTimeoutMs);
    QList<QByteArray> cookiePairs;
    for (const QNetworkCookie& c : jar_->cookiesForUrl(url))
        cookiePairs.append(c.toRawForm(QNetworkCookie::NameAndValueOnly));
    if (!cookiePairs.isEmpty())
        req.setRawHeader("Cookie", cookiePairs.join("; "));
    // The caller's headers come after the computed ones and replace them, so a given Cookie header
    // overrides the jar.
    for (const auto& [name, value] : headers)
        req.setRawHeader(name, value);
    if (!body.isEmpty() && !req.hasRawHeader("Content-Type"))
        req.setRawHeader("Content-Type", "application/json");

    StandinReply reply = run(*nam_, method, req, body);
    // Cookies are stored under the URL as asked for, not the loopback target, so the lookup above
    // finds them next time.
    for (const QByteArray& raw : reply.headerValues("Set-Cookie"))
        jar_->setCookiesFromUrl(QNetworkCookie::parseCookies(raw), url);
    return reply;
}

// At most ten requests are made; if the tenth still redirects, that redirect is returned.
// `lastUrl` gets the address last requested, not the one its Location points to.
StandinReply StandinClient::follow(const QUrl& start, QUrl* lastUrl) {
    QUrl url = start;
    StandinReply reply;
    for (int hop = 0; hop < 10; ++hop) {
        reply = get(url);
        if (lastUrl)
            *lastUrl = url;
        if (reply.status < 300 || reply.status >= 400 || reply.location().isEmpty())
            return reply;
        const QUrl next = url.resolved(QUrl(reply.location()));
        // A change of scheme ends the walk with the redirect itself, so the caller can read its
        // Location, such as a link meant for an app.
        if (next.scheme() != url.scheme())
            return reply;
        url = next;
    }
    return reply;
}

StandinReply controlRequest(quint16 controlPort, const QByteArray& method, const QString& path,
                            const QJsonValue& body) {
    QNetworkAccessManager nam;
    QNetworkRequest req(
        QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(controlPort) + path));
    req.setTransferTimeout(requestTimeoutMs);
    // A string is sent as its bare text without JSON quotes. Null, numbers and booleans send no
    // body and no Content-Type.
    QByteArray payload;
    if (body.isObject())
        payload = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    else if (body.isArray())
        payload = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    else if (body.isString())
        payload = body.toString().toUtf8();
    if (!payload.isEmpty())
        req.setRawHeader("Content-Type", "application/json");
    return run(nam, method, req, payload);
}

} // namespace tarvo::test
