/*
 * Replaces files through a temporary sibling and a rename, and moves damaged files aside. A write
 * goes through create, set mode, write, sync, close and rename in that order; a failure on the way
 * removes the temporary file and becomes a WriteResult built from errno.
 */
#include "file_write.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo::platform {

namespace {

WriteResult failure(int error) {
    WriteResult result;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        result.problem = WriteProblem::diskFull;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        result.problem = WriteProblem::notWritable;
        break;
    default:
        result.problem = WriteProblem::other;
    }
    result.detail = QString::fromLocal8Bit(std::strerror(error));
    return result;
}

// Maps only the owner, group and other read and write bits; execute bits are dropped.
mode_t modeOf(QFileDevice::Permissions permissions) {
    mode_t mode = 0;
    if (permissions & QFileDevice::ReadOwner)
        mode |= S_IRUSR;
    if (permissions & QFileDevice::WriteOwner)
        mode |= S_IWUSR;
    if (permissions & QFileDevice::ReadGroup)
        mode |= S_IRGRP;
    if (permissions & QFileDevice::WriteGroup)
        mode |= S_IWGRP;
    if (permissions & QFileDevice::ReadOther)
        mode |= S_IROTH;
    if (permissions & QFileDevice::WriteOther)
        mode |= S_IWOTH;
    return mode;
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        // Interrupted by a signal before anything was written, so the same bytes are tried again.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A zero return sets no errno, so one is supplied for the caller to report.
            if (written == 0)
                errno = EIO;
            return false;
        }
        // write() may take only part of the data; the loop goes on from where it stopped.
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

WriteResult writeFileAtomically(const QString& path, const QByteArray& bytes,
                                QFileDevice::Permissions permissions) {
    const QByteArray target = QFile::encodeName(path);
    // A rename needs write access to the folder, not to the file, so without this check a
    // read-only target would be replaced.
    if (::access(target.constData(), F_OK) == 0 && ::access(target.constData(), W_OK) != 0)
        return failure(errno);

    // The temporary file sits beside the target so the rename cannot cross file systems.
    QByteArray temporary = target + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return failure(errno);
    // The error arrives by value because close() and unlink() may overwrite errno.
    const auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        return failure(error);
    };
    // The mode is set before any data is written, and the sync comes before the rename so that the
    // new name never points to data not yet on disk.
    if (::fchmod(fd, modeOf(permissions)) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0)
        return abandon(errno);
    // close() can be the first to report a failed write on some file systems.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return failure(error);
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return failure(error);
    }
    // The rename itself reaches the disk with its folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to sync the folder is not reported, as the new file is already in place.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

QString moveAside(const QString& path, const QDateTime& now) {
    const QString stamp = now.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".broken-") + stamp;
    // Rename would overwrite an existing file, so a taken name gets "-2", then "-3" and so on.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".broken-") + stamp + QLatin1Char('-') + QString::number(n);
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        return {};
    return aside;
}

} // namespace tarvo::platform
