#include "loopback_listener.h"

#include "api_router.h"
#include "request_reader.h"

#include <QThreadPool>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace tarvo::host {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char continueAnswer[] = "HTTP/1.1 100 Continue\r\n\r\n";

QByteArray faultAnswer(RequestReader::Fault fault) {
    if (fault == RequestReader::Fault::TooLarge)
        return ApiRouter::errorAnswer(
            413, QStringLiteral("Payload too large"),
            QStringLiteral("Requests are limited to %1 bytes").arg(RequestReader::maxRequestBytes));
    return ApiRouter::errorAnswer(400, QStringLiteral("Bad request"),
                                  QStringLiteral("Invalid Content-Length"));
}

QByteArray busyAnswer() {
    return ApiRouter::errorAnswer(503, QStringLiteral("Service unavailable"),
                                  QStringLiteral("Too many open connections; try again shortly"));
}

// Answers and closes a connection the listener will not serve; a short answer fits the
// socket's buffer, so it never waits.
void refuse(int fd) {
    static const QByteArray answer = busyAnswer();
    [[maybe_unused]] const auto n =
        ::send(fd, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(fd);
}

struct Connection {
    enum class State { Reading, Working, Writing, Lingering };
    int fd = -1;
    quint64 id = 0;
    State state = State::Reading;
    RequestReader reader;
    QByteArray out;
    qsizetype written = 0;
    // Bytes may still be on their way or unread: close gently so the answer is not reset.
    bool lingerAfter = false;
};

struct Deadline {
    Clock::time_point at;
    int fd;
    quint64 id;
};

struct Finished {
    int fd;
    quint64 id;
    QByteArray answer;
};

} // namespace

struct LoopbackListener::Loop {
    std::shared_ptr<const ApiRouter> router;
    quint16 port = 0;
    int listenFd = -1;
    int epollFd = -1;
    int wakeFd = -1;
    // Kept open to be given up when descriptors run out: enough to accept and refuse one.
    int reserveFd = -1;
    std::optional<Clock::time_point> acceptPausedUntil;
    std::atomic<bool> stopping{false};
    QThreadPool pool;

    std::unordered_map<int, Connection> connections;
    std::deque<Deadline> readDeadlines;
    std::deque<Deadline> lingerDeadlines;
    quint64 nextId = 1;

    std::mutex finishedMutex;
    std::vector<Finished> finished;

    ~Loop() {
        pool.waitForDone();
        for (int fd : {listenFd, epollFd, wakeFd, reserveFd}) {
            if (fd >= 0)
                ::close(fd);
        }
    }

    void wake() const {
        const quint64 one = 1;
        [[maybe_unused]] const auto n = ::write(wakeFd, &one, sizeof one);
    }

    void watch(int fd, quint32 events, int op) const {
        epoll_event event{};
        event.events = events;
        event.data.fd = fd;
        epoll_ctl(epollFd, op, fd, &event);
    }

    void run() {
        std::vector<epoll_event> events(64);
        while (!stopping.load()) {
            const int n = epoll_wait(epollFd, events.data(), int(events.size()), nextTimeoutMs());
            for (int i = 0; i < n; ++i) {
                const int fd = events[i].data.fd;
                if (fd == listenFd)
                    acceptAll();
                else if (fd == wakeFd)
                    collectFinished();
                else
                    onEvent(fd, events[i].events);
            }
            expire(Clock::now());
        }
        for (auto& [fd, connection] : connections)
            ::close(fd);
        connections.clear();
    }

    int nextTimeoutMs() const {
        std::optional<Clock::time_point> next;
        for (const auto* queue : {&readDeadlines, &lingerDeadlines}) {
            if (!queue->empty() && (!next || queue->front().at < *next))
                next = queue->front().at;
        }
        if (acceptPausedUntil && (!next || *acceptPausedUntil < *next))
            next = acceptPausedUntil;
        if (!next)
            return -1;
        const auto wait =
            std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now()).count();
        return wait < 0 ? 0 : int(wait);
    }

    void acceptAll() {
        for (;;) {
            const int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                if (errno == EMFILE || errno == ENFILE)
                    outOfDescriptors();
                return;
            }
            if (connections.size() >= maxConnections) {
                refuse(fd);
                continue;
            }
            Connection& connection = connections[fd];
            connection = Connection{};
            connection.fd = fd;
            connection.id = nextId++;
            readDeadlines.push_back(
                {Clock::now() + std::chrono::milliseconds(requestDeadlineMs), fd, connection.id});
            watch(fd, EPOLLIN | EPOLLRDHUP, EPOLL_CTL_ADD);
        }
    }

    // The pending connection stays and the listener stays readable: without a pause the loop
    // would spin. Refuse one with the reserve, then stop accepting for a moment.
    void outOfDescriptors() {
        if (reserveFd >= 0) {
            ::close(reserveFd);
            const int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0)
                refuse(fd);
            reserveFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        }
        watch(listenFd, 0, EPOLL_CTL_MOD);
        acceptPausedUntil = Clock::now() + std::chrono::milliseconds(acceptPauseMs);
    }

    void closeConnection(int fd) {
        epoll_ctl(epollFd, EPOLL_CTL_DEL, fd, nullptr);
        ::close(fd);
        connections.erase(fd);
    }

    void onEvent(int fd, quint32 events) {
        const auto it = connections.find(fd);
        if (it == connections.end())
            return;
        Connection& connection = it->second;
        switch (connection.state) {
        case Connection::State::Reading:
            readRequest(connection);
            break;
        case Connection::State::Lingering:
            drain(connection);
            break;
        case Connection::State::Writing:
            if (events & (EPOLLERR | EPOLLHUP))
                closeConnection(fd);
            else if (events & EPOLLOUT)
                flush(connection);
            break;
        case Connection::State::Working:
            // The worker's answer finds no connection and is dropped.
            if (events & (EPOLLERR | EPOLLHUP))
                closeConnection(fd);
            break;
        }
    }

    void readRequest(Connection& connection) {
        char buffer[16 * 1024];
        bool ended = false;
        while (!connection.reader.isComplete()) {
            const ssize_t n = ::recv(connection.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                connection.reader.append(buffer, n);
                continue;
            }
            if (n == 0) {
                ended = true;
                break;
            }
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            closeConnection(connection.fd);
            return;
        }
        if (connection.reader.isComplete()) {
            dispatch(connection);
        } else if (ended) {
            // A peer that half-closed before finishing its head is answered from what it sent.
            if (connection.reader.isEmpty())
                closeConnection(connection.fd);
            else
                dispatch(connection);
        } else if (connection.reader.wantsContinue()) {
            connection.reader.markContinueSent();
            ::send(connection.fd, continueAnswer, sizeof continueAnswer - 1, MSG_NOSIGNAL);
        }
    }

    void dispatch(Connection& connection) {
        const RequestReader::Fault fault = connection.reader.fault();
        // A refused body may still be on its way: linger for it too.
        connection.lingerAfter = fault != RequestReader::Fault::None ||
                                 connection.reader.hasExcess() || !connection.reader.isComplete();
        if (fault != RequestReader::Fault::None) {
            connection.reader = RequestReader{};
            startWriting(connection, faultAnswer(fault));
            return;
        }
        HttpRequest request = parseHttpRequest(connection.reader.bytes());
        request.localPort = port;
        connection.reader = RequestReader{};
        if (!router->isSlow(request) || !router->authorized(request.query, request.headers)) {
            startWriting(connection, router->respond(request));
            return;
        }
        connection.state = Connection::State::Working;
        watch(connection.fd, 0, EPOLL_CTL_MOD);
        const int fd = connection.fd;
        const quint64 id = connection.id;
        pool.start([this, fd, id, request = std::move(request)] {
            QByteArray answer = router->respond(request);
            {
                std::lock_guard lock(finishedMutex);
                finished.push_back({fd, id, std::move(answer)});
            }
            wake();
        });
    }

    void collectFinished() {
        quint64 count = 0;
        [[maybe_unused]] const auto n = ::read(wakeFd, &count, sizeof count);
        std::vector<Finished> ready;
        {
            std::lock_guard lock(finishedMutex);
            ready.swap(finished);
        }
        for (Finished& item : ready) {
            const auto it = connections.find(item.fd);
            if (it == connections.end() || it->second.id != item.id ||
                it->second.state != Connection::State::Working)
                continue;
            startWriting(it->second, std::move(item.answer));
        }
    }

    void startWriting(Connection& connection, QByteArray answer) {
        connection.state = Connection::State::Writing;
        connection.out = std::move(answer);
        connection.written = 0;
        flush(connection);
    }

    void flush(Connection& connection) {
        while (connection.written < connection.out.size()) {
            const ssize_t n =
                ::send(connection.fd, connection.out.constData() + connection.written,
                       size_t(connection.out.size() - connection.written), MSG_NOSIGNAL);
            if (n > 0) {
                connection.written += n;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                watch(connection.fd, EPOLLOUT, EPOLL_CTL_MOD);
                return;
            }
            closeConnection(connection.fd);
            return;
        }
        if (!connection.lingerAfter) {
            closeConnection(connection.fd);
            return;
        }
        ::shutdown(connection.fd, SHUT_WR);
        connection.state = Connection::State::Lingering;
        connection.out.clear();
        watch(connection.fd, EPOLLIN | EPOLLRDHUP, EPOLL_CTL_MOD);
        lingerDeadlines.push_back(
            {Clock::now() + std::chrono::milliseconds(lingerMs), connection.fd, connection.id});
    }

    void drain(Connection& connection) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(connection.fd, buffer, sizeof buffer, 0);
            if (n > 0)
                continue;
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            closeConnection(connection.fd);
            return;
        }
    }

    void expire(Clock::time_point now) {
        if (acceptPausedUntil && *acceptPausedUntil <= now) {
            acceptPausedUntil.reset();
            watch(listenFd, EPOLLIN, EPOLL_CTL_MOD);
        }
        while (!readDeadlines.empty() && readDeadlines.front().at <= now) {
            const Deadline due = readDeadlines.front();
            readDeadlines.pop_front();
            const auto it = connections.find(due.fd);
            if (it == connections.end() || it->second.id != due.id ||
                it->second.state != Connection::State::Reading)
                continue;
            // Out of time: answer from what arrived, or drop a connection that sent nothing.
            if (it->second.reader.isEmpty())
                closeConnection(due.fd);
            else
                dispatch(it->second);
        }
        while (!lingerDeadlines.empty() && lingerDeadlines.front().at <= now) {
            const Deadline due = lingerDeadlines.front();
            lingerDeadlines.pop_front();
            const auto it = connections.find(due.fd);
            if (it != connections.end() && it->second.id == due.id &&
                it->second.state == Connection::State::Lingering)
                closeConnection(due.fd);
        }
    }
};

LoopbackListener::LoopbackListener(std::shared_ptr<const ApiRouter> router)
    : router_(std::move(router)) {}

LoopbackListener::~LoopbackListener() {
    close();
}

bool LoopbackListener::listen(quint16 port) {
    close();
    auto loop = std::make_unique<Loop>();
    loop->router = router_;
    loop->pool.setMaxThreadCount(4);

    loop->listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (loop->listenFd < 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const int on = 1;
    setsockopt(loop->listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(loop->listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(loop->listenFd, SOMAXCONN) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    socklen_t length = sizeof address;
    getsockname(loop->listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    loop->port = port_;

    loop->epollFd = epoll_create1(EPOLL_CLOEXEC);
    loop->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (loop->epollFd < 0 || loop->wakeFd < 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    loop->reserveFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    loop->watch(loop->listenFd, EPOLLIN, EPOLL_CTL_ADD);
    loop->watch(loop->wakeFd, EPOLLIN, EPOLL_CTL_ADD);

    loop_ = std::move(loop);
    thread_ = std::thread([loop = loop_.get()] { loop->run(); });
    error_.clear();
    return true;
}

void LoopbackListener::close() {
    if (!loop_)
        return;
    loop_->stopping = true;
    loop_->wake();
    if (thread_.joinable())
        thread_.join();
    // Waits for answers still being computed: they refer to the store and the sender.
    loop_.reset();
}

} // namespace tarvo::host
