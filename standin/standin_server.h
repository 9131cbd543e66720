#pragma once

#include "http_exchange.h"
#include "standin_state.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QObject>
#include <functional>
#include <memory>

namespace tarvo::standin {

// An HTTP(S) listener that hands every request to one function and writes its answer.
class RequestServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    explicit RequestServer(Handler handler, QObject* parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    static void write(const QHttpServerRequest& request, QTcpSocket* socket,
                      const HttpResponse& response);
    Handler handler_;
};

struct ServerOptions {
    quint16 port = 443;
    quint16 controlPort = 8444;
    QString caFile;
    QString certificateFile;
    QString keyFile;
    bool quiet = false; // no per-request line on stderr
};

// The stand-in platform: HTTPS on 127.0.0.1 routed by Host, and the plain-HTTP control API.
class StandinServer : public QObject {
    Q_OBJECT
public:
    explicit StandinServer(QObject* parent = nullptr);
    ~StandinServer() override;

    // Listens on loopback only. False with `error()` set when a port cannot be bound or the
    // certificate cannot be loaded.
    bool start(const ServerOptions& options);
    quint16 port() const { return port_; }
    quint16 controlPort() const { return controlPort_; }
    QString error() const { return error_; }
    StandinState& state() { return state_; }

    HttpResponse dispatch(const HttpRequest& request);
    HttpResponse dispatchControl(const HttpRequest& request);

private:
    StandinState state_;
    ServerOptions options_;
    std::unique_ptr<RequestServer> https_;
    std::unique_ptr<RequestServer> control_;
    quint16 port_ = 0;
    quint16 controlPort_ = 0;
    QString error_;
};

// One line per request for stderr; one-time codes in the query are masked.
QString logLine(const char* server, const HttpRequest& request, int status, qint64 elapsedMs);

} // namespace tarvo::standin
