/*
 * Keeps one loopback listener and picks its port. start() tries a fresh listener on one port after
 * another and keeps the first that listens; the router is made once and given to each of them, so
 * the server can be started again after stop().
 */
#include "imessage_api_server.h"

#include "api_router.h"
#include "loopback_listener.h"

namespace tarvo::host {

IMessageApiServer::IMessageApiServer(const IMessageSender& sender, const IMessageStore& store,
                                     QString password)
    : router_(std::make_shared<ApiRouter>(store, sender, std::move(password))) {}

IMessageApiServer::~IMessageApiServer() {
    stop();
}

bool IMessageApiServer::start(quint16 preferredPort) {
    stop();
    for (const quint16 port : {preferredPort, fallbackPorts[0], fallbackPorts[1]}) {
        auto listener = std::make_unique<LoopbackListener>(router_);
        if (listener->listen(port)) {
            listener_ = std::move(listener);
            port_ = listener_->port();
            running_ = true;
            error_.clear();
            return true;
        }
        error_ = QStringLiteral("port %1: %2").arg(port).arg(listener->errorString());
    }
    return false;
}

void IMessageApiServer::stop() {
    // Destroying the listener is what ends it; port_ keeps its last value.
    listener_.reset();
    running_ = false;
}

} // namespace tarvo::host
