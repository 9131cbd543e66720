/*
 * Opens one listening socket on the loopback address and shares it among several connection loops,
 * each run by its own thread. The loops also share the worker pool and the count of open
 * connections, so both must outlive them. Closing therefore follows a fixed order: stop the loops,
 * join the threads, drain the pool, then destroy the loops, the pool and the socket.
 */
#include "loopback_listener.h"

#include "connection_loop.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvo::host {

namespace {

// As many loops as cores, up to four: accepting, reading and writing are most of the work.
int loopCount() {
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}

} // namespace

LoopbackListener::LoopbackListener(std::shared_ptr<const ApiRouter> router)
    : router_(std::move(router)) {}

LoopbackListener::~LoopbackListener() {
    close();
}

bool LoopbackListener::listen(quint16 port) {
    close();
    const auto fail = [this] {
        // Read before close(), whose system calls may overwrite errno.
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        close();
        return false;
    };
    pool_ = std::make_unique<QThreadPool>();
    pool_->setMaxThreadCount(4);

    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0)
        return fail();
    const int on = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, SOMAXCONN) != 0)
        return fail();
    // With port 0 the system has picked the port only now, so it is read back before the loops are
    // given it.
    socklen_t length = sizeof address;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);

    for (int i = loopCount(); i > 0; --i) {
        auto loop =
            std::make_unique<ConnectionLoop>(router_, listenFd_, port_, *pool_, openConnections_);
        if (!loop->open())
            return fail();
        loops_.push_back(std::move(loop));
    }
    // Threads start only after every loop has opened, so a failure above has none to join. The
    // plain pointer stays valid because close() joins the threads before it clears loops_.
    for (const auto& loop : loops_)
        threads_.emplace_back([loop = loop.get()] { loop->run(); });
    error_.clear();
    return true;
}

void LoopbackListener::close() {
    // All loops are told to stop before the first join, so they wind down side by side.
    for (const auto& loop : loops_)
        loop->stop();
    for (std::thread& thread : threads_)
        thread.join();
    threads_.clear();
    // Waits for answers still being computed: they refer to the store, the sender and the loops.
    if (pool_)
        pool_->waitForDone();
    loops_.clear();
    pool_.reset();
    if (listenFd_ >= 0)
        ::close(listenFd_);
    listenFd_ = -1;
}

} // namespace tarvo::host
