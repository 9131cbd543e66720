// The loopback API at its limits: more connections than it serves, and a process with no file
// descriptor left. Its own program, since it lowers the process's descriptor limit.

#include "imessage/apple_script_runner.h"
#include "imessage/imessage_api_server.h"
#include "imessage/imessage_sender.h"
#include "imessage/imessage_store.h"
#include "imessage/loopback_listener.h"
#include "support/messages_fixture.h"
#include "support/skip_or_fail.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarvo::host;
using tarvo::testing::MessagesFixture;

namespace {

const QString password = QStringLiteral("limits-password");

// A child process holding `count` connections to `port` open until it is released, or until
// this process ends (it must never outlive a failed test, nor keep its output open). Once every
// connection is tried it writes a byte to `readyFd`, when given: 'r' when all were made.
pid_t holdConnections(quint16 port, int count, int readyFd = -1) {
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(0);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    rlimit plenty{4096, 4096};
    ::setrlimit(RLIMIT_NOFILE, &plenty);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int made = 0;
    for (; made < count; ++made) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            break;
    }
    if (readyFd >= 0)
        (void)::write(readyFd, made == count ? "r" : "f", 1);
    for (;;)
        ::pause();
}

// Releases the holder and puts the descriptor limit back, however the test ends.
struct Held {
    pid_t pid = -1;
    rlimit limit{};
    Held() { ::getrlimit(RLIMIT_NOFILE, &limit); }
    ~Held() {
        release();
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    void release() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
};

double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Whether `fd` has something to read.
bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
}

// Whether this process has no descriptor left: one more cannot be opened.
bool noDescriptorLeft() {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == EMFILE;
    ::close(fd);
    return false;
}

// How many sockets this process holds: the server's accepted connections among them.
int openSockets() {
    const QDir fds(QStringLiteral("/proc/self/fd"));
    int count = 0;
    for (const QString& name : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        const QByteArray path = QFile::encodeName(fds.filePath(name));
        if (::readlink(path.constData(), target, sizeof target - 1) > 0 &&
            std::strncmp(target, "socket:[", 8) == 0)
            ++count;
    }
    return count;
}

// The status of a ping on a fresh connection; 0 when none came.
int ping(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(3000))
        return 0;
    socket.write("GET /api/v1/ping?password=" + password.toUtf8() +
                 " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray answer;
    while (!answer.contains("\r\n\r\n") && socket.waitForReadyRead(3000))
        answer += socket.readAll();
    return answer.mid(9, 3).toInt();
}

} // namespace

class LoopbackLimitsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    std::unique_ptr<IMessageStore> store_;
    std::unique_ptr<IMessageSender> sender_;
    std::unique_ptr<IMessageApiServer> server_;
    quint16 port_ = 0;

private Q_SLOTS:
    void initTestCase() {
        const QString path = dir_.filePath(QStringLiteral("chat.db"));
        {
            MessagesFixture fixture(path);
            fixture.addHandle(QStringLiteral("+15551230001"));
        }
        store_ = std::make_unique<IMessageStore>(path);
        sender_ = std::make_unique<IMessageSender>(std::make_shared<OsascriptRunner>());
        server_ = std::make_unique<IMessageApiServer>(*sender_, *store_, password);
        QVERIFY(server_->start(0));
        port_ = server_->port();
    }

    void beyondTheCapIsAClearRefusal() {
        Held held;
        if (held.limit.rlim_max < 2048)
            TARVO_SKIP("the descriptor limit is too low to hold the connections");
        rlimit raised{2048, held.limit.rlim_max};
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &raised) == 0);
        // A ping before the holder is done would take a place the holder then misses.
        int ready[2];
        QVERIFY(::pipe2(ready, O_CLOEXEC) == 0);
        const auto closeReady = qScopeGuard([&ready] {
            ::close(ready[0]);
            ::close(ready[1]);
        });
        const int before = openSockets();
        held.pid = holdConnections(port_, int(LoopbackListener::maxConnections), ready[1]);
        QTRY_VERIFY_WITH_TIMEOUT(readable(ready[0]), 10000);
        char made = 0;
        QCOMPARE(::read(ready[0], &made, 1), 1);
        QVERIFY2(made == 'r', "the holder could not make every connection");
        // The holder's connect() can return before its last handshakes reach the listener's
        // queue; a ping overtaking them would be served. Wait until the server holds them all.
        QTRY_VERIFY_WITH_TIMEOUT(openSockets() >= before + int(LoopbackListener::maxConnections),
                                 10000);
        QCOMPARE(ping(port_), 503);
        held.release();
        QTRY_COMPARE_WITH_TIMEOUT(ping(port_), 200, 5000);
    }

    void outOfDescriptorsNeitherSpinsNorStops() {
        Held held;
        rlimit low{256, held.limit.rlim_max};
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &low) == 0);
        held.pid = holdConnections(port_, 600);
        // The kernel says when the holder's connections have taken every descriptor.
        QTRY_VERIFY_WITH_TIMEOUT(noDescriptorLeft(), 10000);
        // Connections still wait: the listener must not busy-loop. A rate needs a span of real
        // time; the wait ends early once the limit is spent.
        const double before = cpuSeconds();
        (void)QTest::qWaitFor([before] { return cpuSeconds() - before >= 0.5; }, 1000);
        const double used = cpuSeconds() - before;
        QVERIFY2(used < 0.5, qPrintable(QStringLiteral("%1 s of CPU in 1 s").arg(used)));
        held.release();
        ::setrlimit(RLIMIT_NOFILE, &held.limit);
        QTRY_COMPARE_WITH_TIMEOUT(ping(port_), 200, 10000);
    }

    void cleanupTestCase() { server_.reset(); }
};

QTEST_GUILESS_MAIN(LoopbackLimitsTest)
#include "test_loopback_limits.moc"
