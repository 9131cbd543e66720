#pragma once

#include <QtGlobal>
#include <atomic>
#include <cstddef>
#include <memory>

class QThreadPool;

namespace tarvo::host {

class ApiRouter;

// One thread's share of a loopback listener: accepts from the shared listening socket, reads
// requests, answers those that are ready at once and hands the rest to the worker pool, then
// writes the answers. It has its own epoll set and connections; only the count of open
// connections is shared with the other loops.
class ConnectionLoop {
public:
    ConnectionLoop(std::shared_ptr<const ApiRouter> router, int listenFd, quint16 port,
                   QThreadPool& pool, std::atomic<std::size_t>& openConnections);
    // Closes the connections still open; the pool's tasks for this loop must have ended.
    ~ConnectionLoop();
    ConnectionLoop(const ConnectionLoop&) = delete;
    ConnectionLoop& operator=(const ConnectionLoop&) = delete;

    // Makes its epoll set and wake-up descriptor; false with errno when it cannot.
    bool open();
    // Serves until stop(), on the calling thread.
    void run();
    // From any thread.
    void stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tarvo::host
