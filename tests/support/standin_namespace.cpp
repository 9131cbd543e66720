/*
 * Moves the whole process into its own network namespace, and a mount namespace if asked, then
 * keeps the outcome in one shared state. Only the first attempt does any work: later calls return
 * its result, even when they ask for mounts and the first did not. Success is recorded after the
 * last step, and mounting a scratch file system depends on that record.
 */
#include "support/standin_namespace.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvo::test {

namespace {

struct NamespaceState {
    bool attempted = false;
    bool entered = false;
    bool mounts = false;
    QString error;
};

NamespaceState& namespaceState() {
    // A function-local static is built on first use, so it is ready even when a test's static
    // initialiser in another source file calls in first.
    static NamespaceState state;
    return state;
}

// Reads errno, so call it before anything else can overwrite the failed call's code.
QString lastError(const char* what) {
    return QString::fromLatin1(what) + QStringLiteral(": ") +
           QString::fromLocal8Bit(std::strerror(errno));
}

bool writeFile(const char* path, const QByteArray& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A short write counts as failure, since the kernel takes an id map in a single write.
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

// A new network namespace has only "lo", and it starts down.
bool bringLoopbackUp(QString* error) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = lastError("socket");
        return false;
    }
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
    // The current flags are read first so that the update adds bits and keeps the others.
    bool ok = ::ioctl(fd, SIOCGIFFLAGS, &ifr) == 0;
    if (ok) {
        ifr.ifr_flags |= IFF_UP | IFF_RUNNING;
        ok = ::ioctl(fd, SIOCSIFFLAGS, &ifr) == 0;
    }
    if (!ok)
        *error = lastError("bringing the loopback interface up");
    ::close(fd);
    return ok;
}

} // namespace

bool enterNamespaces(bool mounts);

bool enterPrivateNetwork() {
    return enterNamespaces(false);
}

bool enterPrivateNetworkAndMounts() {
    return enterNamespaces(true);
}

bool enterNamespaces(bool mounts) {
    NamespaceState& state = namespaceState();
    if (state.attempted)
        return state.entered;
    state.attempted = true;

    // Both ids are read before unshare(), because inside a new, still unmapped user namespace they
    // would read as the overflow id. For uid 1000 the map line becomes "0 1000 1".
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    const int mountFlag = mounts ? CLONE_NEWNS : 0;
    if (uid == 0) {
        if (::unshare(CLONE_NEWNET | mountFlag) != 0) {
            state.error = lastError("unshare(CLONE_NEWNET)");
            return false;
        }
    } else {
        // The writes that follow have a fixed order: without privileges, the kernel accepts
        // gid_map only once setgroups is denied.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNET | mountFlag) != 0) {
            state.error = lastError("unshare(CLONE_NEWUSER | CLONE_NEWNET)") +
                          QStringLiteral(" (unprivileged user namespaces may be disabled)");
            return false;
        }
        // What `unshare -r` does: map the caller to root inside the new user namespace.
        if (!writeFile("/proc/self/setgroups", "deny") ||
            !writeFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
            !writeFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1")) {
            state.error = lastError("writing the user namespace's id maps");
            return false;
        }
    }
    if (!bringLoopbackUp(&state.error))
        return false;
    // Mounts made here stay here.
    if (mounts && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        state.error = lastError("making the mounts private");
        return false;
    }
    // A failure in an earlier step leaves both flags false, and `attempted` prevents a retry from
    // a half-changed process.
    state.mounts = mounts;
    state.entered = true;
    return true;
}

bool mountScratchFileSystem(const QString& folder, qint64 bytes) {
    // Without a private mount namespace the tmpfs would appear in the mounts shared with other
    // processes.
    if (!namespaceState().mounts)
        return false;
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    return ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0,
                   options.constData()) == 0;
}

bool remountScratchFileSystem(const QString& folder, bool readOnly) {
    return ::mount(nullptr, QFile::encodeName(folder).constData(), nullptr,
                   MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr) == 0;
}

bool unmountScratchFileSystem(const QString& folder) {
    // The detached mount leaves the folder at once, even while files on it are still open.
    return ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH) == 0;
}

bool inPrivateNetwork() {
    return namespaceState().entered;
}

QString privateNetworkError() {
    const NamespaceState& state = namespaceState();
    if (!state.attempted)
        return QStringLiteral("enterPrivateNetwork() was not called");
    return state.error;
}

} // namespace tarvo::test
