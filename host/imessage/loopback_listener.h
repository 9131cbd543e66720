#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QThreadPool;

namespace tarvo::host {

class ApiRouter;
class ConnectionLoop;

// A TCP listener on 127.0.0.1 serving one request per connection on a few I/O threads of its
// own. Answers ready at once are written from those threads; answers that read the database or
// run a script are computed on a worker pool so a slow send never holds up other clients.
class LoopbackListener {
public:
    static constexpr int requestDeadlineMs = 5000;
    static constexpr int lingerMs = 2000;
    // Beyond this many open connections a new one gets a 503 and is closed.
    static constexpr std::size_t maxConnections = 512;
    // How long accepting pauses when the process has no descriptor left.
    static constexpr int acceptPauseMs = 100;

    explicit LoopbackListener(std::shared_ptr<const ApiRouter> router);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // Binds 127.0.0.1:port (0 picks a free port) and starts serving. False with errorString().
    bool listen(quint16 port);
    void close();
    quint16 port() const { return port_; }
    QString errorString() const { return error_; }

private:
    std::shared_ptr<const ApiRouter> router_;
    int listenFd_ = -1;
    std::unique_ptr<QThreadPool> pool_;
    std::atomic<std::size_t> openConnections_{0};
    std::vector<std::unique_ptr<ConnectionLoop>> loops_;
    std::vector<std::thread> threads_;
    quint16 port_ = 0;
    QString error_;
};

} // namespace tarvo::host
