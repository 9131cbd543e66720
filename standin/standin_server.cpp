/*
 * Runs two loopback listeners, one over TLS for the platform's hosts and a plain one for the
 * control API, both working on the same state. RequestServer turns Qt's request into an
 * HttpRequest, hands it to its handler and writes the response back. On the TLS side the handler
 * is dispatch(), which tries the overrides first and then the routes for the request's host; on
 * the control side it is dispatchControl(). start() loads the certificate and binds both ports.
 */
#include "standin_server.h"

#include "analytics_routes.h"
#include "api_routes.h"
#include "control_routes.h"
#include "web_routes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpServer>
#include <cstdio>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function has to stay at global scope.
static void initStandinResources() {
    Q_INIT_RESOURCE(standin);
}

namespace tarvo::standin {

namespace {

HttpRequest toRequest(const QHttpServerRequest& r) {
    HttpRequest out;
    const char* method =
        QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(r.method()));
    // The enum's names are in mixed case, such as "Get", while the routes compare with "GET".
    // valueToKey() gives null for a value it has no name for, which becomes "UNKNOWN".
    out.method = QByteArray(method ? method : "UNKNOWN").toUpper();
    out.headers = r.headers();
    out.host = normaliseHost(QString::fromUtf8(out.header("host")));
    // The path is decoded once here, so routes and overrides compare plain text: "/talk/a%20b"
    // arrives as "/talk/a b".
    out.path = r.url().path(QUrl::FullyDecoded);
    if (out.path.isEmpty())
        out.path = QStringLiteral("/");
    out.query = r.query();
    out.body = r.body();
    return out;
}

} // namespace

void RequestServer::write(const QHttpServerRequest& request, QTcpSocket* socket,
                          const HttpResponse& response) {
    // Built by hand: the responder's own writers take headers only as fixed lists.
    QHttpServerResponder responder = QAbstractHttpServer::makeResponder(request, socket);
    responder.writeStatusLine(QHttpServerResponder::StatusCode(response.status));
    for (const auto& [name, value] : response.headers)
        responder.writeHeader(name, value);
    // A declared length beyond the body is a test's broken answer: send what there is, then
    // hang up.
    const QByteArray declared = response.header("Content-Length");
    // A Content-Length set by the route or override has already gone out with the headers above,
    // so one is added only when there was none.
    if (declared.isEmpty())
        responder.writeHeader("Content-Length", QByteArray::number(response.body.size()));
    responder.writeBody(response.body);
    // With 10 bytes of body and a declared 50, the client gets the 10 and then the end of the
    // connection. disconnectFromHost() lets pending data go out first, so the body is not cut.
    if (!declared.isEmpty() && declared.toLongLong() > response.body.size())
        socket->disconnectFromHost();
}

RequestServer::RequestServer(Handler handler, QObject* parent)
    : QAbstractHttpServer(parent)
    , handler_(std::move(handler)) {}

// The handler runs synchronously, and its answer is written before this returns. Returning true
// tells Qt that the request has been dealt with, so missingHandler() is not called for it.
bool RequestServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    write(request, socket, handler_(toRequest(request)));
    return true;
}

void RequestServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    write(request, socket, HttpResponse::error(404, QStringLiteral("Not found")));
}

// Masks a copy of the query, so the request itself keeps its values. All values of a masked name
// are removed and a single placeholder goes to the end: "a=1&code=77&b=2" is shown as
// "a=1&b=2&code=***".
QString logLine(const char* server, const HttpRequest& request, int status, qint64 elapsedMs) {
    QUrlQuery shown = request.query;
    for (const QString& secret : {QStringLiteral("code")}) {
        if (shown.hasQueryItem(secret)) {
            shown.removeAllQueryItems(secret);
            shown.addQueryItem(secret, QStringLiteral("***"));
        }
    }
    const QString q = shown.toString(QUrl::FullyEncoded);
    // One arg() call with all the values replaces the markers in a single pass, so a "%1" inside a
    // path or query is not taken for a marker.
    return QStringLiteral("tarvo-standin[%1] %2 %3 %4%5 -> %6 (%7 ms)")
        .arg(QLatin1String(server), QString::fromLatin1(request.method),
             request.host.isEmpty() ? QStringLiteral("-") : request.host, request.path,
             q.isEmpty() ? QString() : u'?' + q, QString::number(status),
             QString::number(elapsedMs));
}

StandinServer::StandinServer(QObject* parent)
    : QObject(parent) {
    // The web routes read their pages from these resources, so they are registered before a
    // listener exists.
    initStandinResources();
}

StandinServer::~StandinServer() = default;

bool StandinServer::start(const ServerOptions& options) {
    options_ = options;
    QFile certFile(options.certificateFile);
    QFile keyFile(options.keyFile);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("cannot read the certificate or key (") + options.certificateFile +
                 QStringLiteral(", ") + options.keyFile + u')';
        return false;
    }
    const QSslCertificate cert(&certFile, QSsl::Pem);
    // The key is read as an elliptic-curve key in PEM form, so the certificate has to be made with
    // that kind of key.
    const QSslKey key(&keyFile, QSsl::Ec, QSsl::Pem);
    if (cert.isNull() || key.isNull()) {
        error_ = QStringLiteral("the certificate or key does not parse");
        return false;
    }

    // The handlers capture this object. Both listeners are declared after state_ and are therefore
    // destroyed before the state their handlers use.
    https_ = std::make_unique<RequestServer>([this](const HttpRequest& r) { return dispatch(r); });
    // The TLS settings apply to the next listen() call, so they have to come first.
    https_->sslSetup(cert, key);
    // Loopback only: nothing of the stand-in is reachable from another machine.
    port_ = https_->listen(QHostAddress::LocalHost, options.port);
    if (port_ == 0) {
        error_ = QStringLiteral("cannot listen on 127.0.0.1:") + QString::number(options.port) +
                 QStringLiteral(" (in use, or a port below 1024 without the right to bind it)");
        return false;
    }
    // This is the port really bound, which differs from the requested one when that was 0 and the
    // system chose. originOf() and the web routes build addresses from it.
    state_.port = port_;

    control_ = std::make_unique<RequestServer>(
        [this](const HttpRequest& r) { return dispatchControl(r); });
    controlPort_ = control_->listen(QHostAddress::LocalHost, options.controlPort);
    if (controlPort_ == 0) {
        error_ = QStringLiteral("cannot listen on 127.0.0.1:") +
                 QString::number(options.controlPort) + QStringLiteral(" for the control API");
        return false;
    }
    return true;
}

// Overrides are asked before the host's role is looked up, so one can answer even for a host that
// is not served. Without an override an unknown host gets 421, and a known host whose routes do
// not recognise the request gets 404.
HttpResponse StandinServer::dispatch(const HttpRequest& request) {
    QElapsedTimer timer;
    timer.start();
    std::optional<HttpResponse> response = state_.overrides.answer(request);
    if (!response) {
        switch (state_.hosts.roleOf(request.host)) {
        case HostRole::Platform:
        case HostRole::Workspace:
            response = handleWebRoute(state_, request);
            break;
        case HostRole::Api:
            response = handleApiRoute(state_, request);
            break;
        case HostRole::Analytics:
            response = handleAnalyticsRoute(state_, request);
            break;
        case HostRole::Unknown:
            response =
                HttpResponse::error(421, QStringLiteral("This server does not serve the host \"") +
                                             request.host + u'"');
            break;
        }
    }
    if (!response)
        response =
            HttpResponse::error(404, QStringLiteral("No route ") +
                                         QString::fromLatin1(request.method) + u' ' + request.path);
    // Recording comes after the answer is settled, so canned answers and errors are logged with
    // the status actually sent.
    state_.log.record(request, response->status);
    if (!options_.quiet) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(logLine("https", request, response->status, timer.elapsed())));
    }
    return *response;
}

// The overrides are not consulted here, so one that matches every path still leaves the control
// API working.
HttpResponse StandinServer::dispatchControl(const HttpRequest& request) {
    QElapsedTimer timer;
    timer.start();
    const HttpResponse response = handleControlRoute(state_, request, options_.caFile);
    if (!options_.quiet) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(logLine("control", request, response.status, timer.elapsed())));
    }
    return response;
}

} // namespace tarvo::standin
