#pragma once

#include <QString>
#include <memory>

namespace tarvo::host {

class ApiRouter;
class IMessageSender;
class IMessageStore;
class LoopbackListener;

// The iMessage HTTP API for agents on this machine, on 127.0.0.1 only.
class IMessageApiServer {
public:
    static constexpr quint16 fallbackPorts[] = {12434, 1734};

    // The store and the sender are shared with the channel and must outlive the server.
    IMessageApiServer(const IMessageSender& sender, const IMessageStore& store, QString password);
    ~IMessageApiServer();

    // Tries the preferred port, then 12434, then 1734. False with the last port's error.
    bool start(quint16 preferredPort);
    void stop();

    bool running() const { return running_; }
    quint16 port() const { return port_; }
    QString errorString() const { return error_; }

private:
    std::shared_ptr<const ApiRouter> router_;
    std::unique_ptr<LoopbackListener> listener_;
    quint16 port_ = 1234;
    bool running_ = false;
    QString error_;
};

} // namespace tarvo::host
