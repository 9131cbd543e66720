/*
 * Serves HTTP connections from a shared listening socket on one thread, using epoll and
 * non-blocking sockets. A connection goes from Reading to Writing, by way of Working when the
 * router needs a worker, and through Lingering when the peer may still be sending. Workers never
 * touch a connection: they queue the answer under a mutex and wake the loop through an eventfd.
 * open() must succeed before run(), and stop() makes run() return.
 */
#include "connection_loop.h"

#include "api_router.h"
#include "loopback_listener.h"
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

// Sent with one byte less than its size, to leave out the terminating zero.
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
    // Built on first use and then reused; the language makes this initialization safe when several
    // loops get here together.
    static const QByteArray answer = busyAnswer();
    [[maybe_unused]] const auto n =
        ::send(fd, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(fd);
}

struct Connection {
    enum class State { Reading, Working, Writing, Lingering };
    int fd = -1;
    // The kernel reuses descriptor numbers, so the id tells this connection from a later one on
    // the same descriptor.
    quint64 id = 0;
    State state = State::Reading;
    RequestReader reader;
    QByteArray out;
    qsizetype written = 0;
    // Bytes may still be on their way or unread: close gently so the answer is not reset.
    bool lingerAfter = false;
    // In the epoll set: only once the socket had to be waited for.
    bool watched = false;
};

// Names the connection by descriptor and id, not by pointer, because it may be closed long before
// the deadline comes up. Such stale entries are not removed early; expire() skips them.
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

// Belongs to the loop's thread, except for what other threads touch: the finished list under its
// mutex, the stopping flag, the connection counter and the wake descriptor.
struct ConnectionLoop::State {
    std::shared_ptr<const ApiRouter> router;
    quint16 port = 0;
    int listenFd = -1; // the listener's
    QThreadPool* pool = nullptr;
    // Raised when a connection is accepted and lowered exactly once when it is refused or closed.
    // A path that misses this would use up the limit for good.
    std::atomic<std::size_t>* openConnections = nullptr;
    int epollFd = -1;
    int wakeFd = -1;
    // Kept open to be given up when descriptors run out: enough to accept and refuse one.
    int reserveFd = -1;
    std::optional<Clock::time_point> acceptPausedUntil;
    std::atomic<bool> stopping{false};

    std::unordered_map<int, Connection> connections;
    // Each queue holds one fixed delay, so appending keeps it sorted and its front is the
    // earliest. Mixing the two delays in one queue would break that.
    std::deque<Deadline> readDeadlines;
    std::deque<Deadline> lingerDeadlines;
    quint64 nextId = 1;

    std::mutex finishedMutex;
    std::vector<Finished> finished;

    ~State() {
        // The listening socket is left open because the listener owns it. Connections still open
        // are closed at the end of run().
        for (int fd : {epollFd, wakeFd, reserveFd}) {
            if (fd >= 0)
                ::close(fd);
        }
    }

    void wake() const {
        // An eventfd adds up what is written, so several wakes may arrive as one event;
        // collectFinished() therefore takes all the answers that are ready.
        const quint64 one = 1;
        [[maybe_unused]] const auto n = ::write(wakeFd, &one, sizeof one);
    }

    // Every loop waits on the one listening socket; each connection wakes only one of them.
    void watchListener() const { watch(listenFd, EPOLLIN | EPOLLEXCLUSIVE, EPOLL_CTL_ADD); }

    void watch(int fd, quint32 events, int op) const {
        epoll_event event{};
        event.events = events;
        // Only the descriptor travels with an event, so a late event for a closed connection leads
        // to a failed lookup and not to a dangling pointer.
        event.data.fd = fd;
        epoll_ctl(epollFd, op, fd, &event);
    }

    void watch(Connection& connection, quint32 events) const {
        watch(connection.fd, events, connection.watched ? EPOLL_CTL_MOD : EPOLL_CTL_ADD);
        connection.watched = true;
    }

    void run() {
        std::vector<epoll_event> events(64);
        while (!stopping.load()) {
            // An interrupted wait returns -1, which skips the event loop below and goes on to the
            // deadlines.
            const int n = epoll_wait(epollFd, events.data(), int(events.size()), nextTimeoutMs());
            for (int i = 0; i < n; ++i) {
                const int fd = events[i].data.fd;
                if (fd == listenFd)
                    acceptOne();
                else if (fd == wakeFd)
                    collectFinished();
                else
                    onEvent(fd, events[i].events);
            }
            expire(Clock::now());
        }
        for (auto& [fd, connection] : connections)
            ::close(fd);
        *openConnections -= connections.size();
        connections.clear();
    }

    // The time until the nearest of the two queue fronts and the end of an accept pause; -1 waits
    // without limit when there is none.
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
        // Rounded up: with 0.4 ms left, rounding down would give 0 and the loop would spin until
        // the deadline.
        const auto wait =
            std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now()).count();
        return wait < 0 ? 0 : int(wait);
    }

    // One connection per wake-up: the socket stays readable while more wait, so the next one
    // goes to whichever loop is idle instead of queueing behind this loop's work.
    void acceptOne() {
        // Repeats only to retry an interrupted or aborted accept. Finding nothing to accept is
        // normal, since another loop may have taken the connection first.
        for (;;) {
            const int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                if (errno == EMFILE || errno == ENFILE)
                    outOfDescriptors();
                return;
            }
            // Counts first and checks the previous value, so loops accepting at the same moment
            // cannot pass the limit together. A previous value equal to the maximum is refused and
            // the count taken back.
            if (openConnections->fetch_add(1) >= LoopbackListener::maxConnections) {
                --*openConnections;
                refuse(fd);
                return;
            }
            Connection& connection = connections[fd];
            connection = Connection{};
            connection.fd = fd;
            connection.id = nextId++;
            // The request mostly comes with the connection: read it now, and put the socket in
            // the epoll set, with its deadline, only when it has to be waited for.
            readRequest(connection);
            // The connection may already be answered and erased here, so the reference must not be
            // used any more.
            return;
        }
    }

    // The pending connection stays and the listener stays readable: without a pause the loop
    // would spin. Refuse one with the reserve, then stop accepting for a moment.
    void outOfDescriptors() {
        // Closing the reserve frees one descriptor for accept4 to use. refuse() closes that again,
        // which makes room to reopen the reserve. If reopening fails, the next shortage goes
        // straight to the pause.
        if (reserveFd >= 0) {
            ::close(reserveFd);
            const int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0)
                refuse(fd);
            reserveFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        }
        // With the listener out of the epoll set its pending connections cannot wake the loop;
        // expire() puts it back when the pause ends.
        epoll_ctl(epollFd, EPOLL_CTL_DEL, listenFd, nullptr);
        acceptPausedUntil =
            Clock::now() + std::chrono::milliseconds(LoopbackListener::acceptPauseMs);
    }

    // Erases the map entry, so every reference to this Connection is dead afterwards. Callers must
    // return without touching it again.
    void closeConnection(int fd) {
        const auto it = connections.find(fd);
        // Removed before closing: a forked child may still share the socket for a moment.
        if (it == connections.end() || it->second.watched)
            epoll_ctl(epollFd, EPOLL_CTL_DEL, fd, nullptr);
        ::close(fd);
        if (it != connections.end()) {
            connections.erase(it);
            --*openConnections;
        }
    }

    void onEvent(int fd, quint32 events) {
        const auto it = connections.find(fd);
        // An earlier event of the same batch may have closed this connection.
        if (it == connections.end())
            return;
        Connection& connection = it->second;
        switch (connection.state) {
        case Connection::State::Reading:
            // The event flags are not needed here: recv() itself reports data, the peer's end or
            // an error.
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
        // Epoll reports errors and hang-ups even for an empty event mask, so these still arrive
        // while a worker is busy.
        case Connection::State::Working:
            // The worker's answer finds no connection and is dropped.
            if (events & (EPOLLERR | EPOLLHUP))
                closeConnection(fd);
            break;
        }
    }

    // Reads until the request is complete, the peer ends its side or the socket has nothing more
    // for now. It is called again on each event and goes on from what the reader already holds.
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
        } else {
            // Done once per connection, so the deadline covers the whole request and a peer
            // sending a byte at a time cannot extend it.
            if (!connection.watched) {
                watch(connection, EPOLLIN | EPOLLRDHUP);
                readDeadlines.push_back(
                    {Clock::now() + std::chrono::milliseconds(LoopbackListener::requestDeadlineMs),
                     connection.fd, connection.id});
            }
            if (connection.reader.wantsContinue()) {
                connection.reader.markContinueSent();
                ::send(connection.fd, continueAnswer, sizeof continueAnswer - 1, MSG_NOSIGNAL);
            }
        }
    }

    // Gets the answer for what has been read, here or on a worker. The reader's fault, its excess
    // and its bytes must be taken before it is replaced by an empty one, which lets the request's
    // buffer go.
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
        // The bytes do not tell which port they came in on, and the router needs it to check Host
        // and Origin.
        request.localPort = port;
        connection.reader = RequestReader{};
        // Answers that are ready go out on this thread, which saves the trip through the pool.
        if (std::optional<QByteArray> answer = router->respondAtOnce(request)) {
            startWriting(connection, *std::move(answer));
            return;
        }
        connection.state = Connection::State::Working;
        // Still watched for a hang-up; a socket never watched is found closed when answered.
        if (connection.watched)
            watch(connection, 0);
        // Copied for the worker, because the connection may be closed and erased while the job
        // waits or runs.
        const int fd = connection.fd;
        const quint64 id = connection.id;
        pool->start([this, fd, id, request = std::move(request)] {
            // Computed outside the lock, so a slow answer holds up neither other workers nor the
            // loop.
            QByteArray answer = router->respond(request);
            {
                std::lock_guard lock(finishedMutex);
                finished.push_back({fd, id, std::move(answer)});
            }
            // Must follow the push. Woken earlier, the loop could clear the event, find nothing
            // and leave the answer lying until some later wake.
            wake();
        });
    }

    void collectFinished() {
        quint64 count = 0;
        // Resets the event before the list is taken. In the other order, an answer pushed in
        // between would have its wake erased and stay uncollected.
        [[maybe_unused]] const auto n = ::read(wakeFd, &count, sizeof count);
        std::vector<Finished> ready;
        {
            std::lock_guard lock(finishedMutex);
            // Swapping keeps the lock short and lets the sending below run without it.
            ready.swap(finished);
        }
        for (Finished& item : ready) {
            const auto it = connections.find(item.fd);
            // If descriptor 9 was closed and reused while the worker ran, the answer carries id 4
            // but the connection now has id 7, so the answer is dropped.
            if (it == connections.end() || it->second.id != item.id ||
                it->second.state != Connection::State::Working)
                continue;
            startWriting(it->second, std::move(item.answer));
        }
    }

    // Tries to send at once, without waiting for an event. The connection may be closed and erased
    // when this returns.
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
                // The socket's buffer is full. The count of written bytes is kept, so if 600 of
                // 1000 went out, the next call goes on at 600.
                watch(connection, EPOLLOUT);
                return;
            }
            closeConnection(connection.fd);
            return;
        }
        // Closing a socket with unread input can make the kernel reset the connection and destroy
        // an answer in transit. The path below therefore ends only the sending side and keeps
        // reading until the peer closes or the linger time is over.
        if (!connection.lingerAfter) {
            closeConnection(connection.fd);
            return;
        }
        ::shutdown(connection.fd, SHUT_WR);
        connection.state = Connection::State::Lingering;
        connection.out.clear();
        watch(connection, EPOLLIN | EPOLLRDHUP);
        lingerDeadlines.push_back(
            {Clock::now() + std::chrono::milliseconds(LoopbackListener::lingerMs), connection.fd,
             connection.id});
    }

    // Throws away what still arrives; the peer's end or an error closes the connection.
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

    // Handles everything that is due at the given time; the queues are sorted, so each loop stops
    // at the first entry still ahead.
    void expire(Clock::time_point now) {
        if (acceptPausedUntil && *acceptPausedUntil <= now) {
            acceptPausedUntil.reset();
            watchListener();
        }
        while (!readDeadlines.empty() && readDeadlines.front().at <= now) {
            // Copied, since the entry is popped before its fields are used.
            const Deadline due = readDeadlines.front();
            readDeadlines.pop_front();
            const auto it = connections.find(due.fd);
            // Skips entries whose connection is gone, was replaced on the same descriptor or has
            // moved past reading.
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

// Only stores what it is given; descriptors are created in open(). The pool and the counter are
// kept as pointers and must outlive the loop.
ConnectionLoop::ConnectionLoop(std::shared_ptr<const ApiRouter> router, int listenFd, quint16 port,
                               QThreadPool& pool, std::atomic<std::size_t>& openConnections)
    : state_(std::make_unique<State>()) {
    state_->router = std::move(router);
    state_->listenFd = listenFd;
    state_->port = port;
    state_->pool = &pool;
    state_->openConnections = &openConnections;
}

// Pool jobs reach the state through a plain pointer, so all of them must have ended before this
// runs.
ConnectionLoop::~ConnectionLoop() = default;

bool ConnectionLoop::open() {
    State& s = *state_;
    s.epollFd = epoll_create1(EPOLL_CLOEXEC);
    s.wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Whichever descriptor was created is closed later by the state's destructor.
    if (s.epollFd < 0 || s.wakeFd < 0)
        return false;
    // Failure here is not fatal: outOfDescriptors() then pauses without refusing a connection
    // first.
    s.reserveFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    s.watchListener();
    s.watch(s.wakeFd, EPOLLIN, EPOLL_CTL_ADD);
    return true;
}

void ConnectionLoop::run() {
    state_->run();
}

void ConnectionLoop::stop() {
    // The flag is set before the wake. The other way round, the loop could wake, find the flag
    // unset and go back to sleep.
    state_->stopping = true;
    state_->wake();
}

} // namespace tarvo::host
