/*
 * Lends out open database readers so that repeated requests can skip opening the file. A lease
 * takes an idle reader whose file identity matches the path's current one or, where waiting is
 * allowed, opens a new one. The reader's commit counter then decides whether its chat lists still
 * hold. The mutex guards only the idle list, since a lent reader belongs to its lease.
 */
#include "messages_read_pool.h"

#include "messages_connection.h"

#include <QFile>
#include <sys/stat.h>

namespace tarvo::host {

namespace {

// Empty when the file cannot be looked at; opening it then fails with SQLite's own message.
QByteArray fileIdentity(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return QByteArray::number(quint64(info.st_dev)) + ':' +
           QByteArray::number(quint64(info.st_ino));
}

} // namespace

MessagesReadPool::MessagesReadPool(QString path, std::size_t keep)
    : path_(std::move(path))
    , keep_(keep) {}

MessagesReadPool::~MessagesReadPool() = default;

MessagesReadPool::Lease::~Lease() {
    // A moved-from lease keeps its pool pointer but has no reader, so the second test stops it
    // returning one. The pool must outlive its leases.
    if (pool_ && reader_)
        pool_->release(std::move(reader_));
}

std::unique_ptr<MessagesReader> MessagesReadPool::takeIdle(const QByteArray& identity) {
    // Two failed lookups would both give an empty identity and seem to match.
    if (identity.isEmpty())
        return nullptr;
    const std::lock_guard lock(mutex_);
    while (!idle_.empty()) {
        std::unique_ptr<MessagesReader> candidate = std::move(idle_.back());
        idle_.pop_back();
        // Readers of a file that was replaced close here, outside any caller.
        if (candidate->fileIdentity == identity)
            return candidate;
    }
    return nullptr;
}

std::optional<StoreError> MessagesReadPool::catchUp(MessagesReader& reader) {
    if (!reader.dataVersionQuery) {
        auto statement = reader.connection->prepare("PRAGMA data_version");
        if (!statement.ok())
            return statement.error();
        reader.dataVersionQuery = std::move(statement.value());
    }
    MessagesStatement& row = *reader.dataVersionQuery;
    const bool stepped = row.step();
    const qint64 version = stepped ? row.int64(0) : 0;
    const QString error = stepped ? QString() : reader.connection->errorMessage();
    // A statement left on its row would hold the read lock until the next lease.
    row.reset();
    if (!stepped)
        return StoreError::query(error);
    // If the lists were read at version 5 and it is now 6, another connection has committed and
    // they are stale.
    if (version != reader.dataVersion) {
        reader.chatLists.clear();
        reader.dataVersion = version;
    }
    return std::nullopt;
}

StoreResult<MessagesReadPool::Lease> MessagesReadPool::acquire() {
    // Taken before opening: if the file is replaced in between, the reader carries the old
    // identity and is not reused for the new one.
    const QByteArray identity = fileIdentity(path_);
    std::unique_ptr<MessagesReader> reader = takeIdle(identity);
    if (!reader) {
        auto connection = MessagesConnection::open(path_);
        if (!connection.ok())
            return connection.error();
        reader = std::make_unique<MessagesReader>();
        reader->connection = std::move(connection.value());
        reader->fileIdentity = identity;
    }
    if (const auto error = catchUp(*reader))
        return *error;
    return Lease(this, std::move(reader));
}

std::optional<MessagesReadPool::Lease> MessagesReadPool::tryAcquire() {
    std::unique_ptr<MessagesReader> reader = takeIdle(fileIdentity(path_));
    if (!reader)
        return std::nullopt;
    // With no timeout a held lock fails the query at once; the usual wait is restored before the
    // reader goes back.
    reader->connection->setBusyTimeout(0);
    const auto error = catchUp(*reader);
    reader->connection->setBusyTimeout(MessagesConnection::busyTimeoutMs);
    // Locked or failing: the reader stays good for a caller that may wait.
    Lease lease(this, std::move(reader));
    if (error)
        return std::nullopt;
    return lease;
}

void MessagesReadPool::release(std::unique_ptr<MessagesReader> reader) {
    const std::lock_guard lock(mutex_);
    if (idle_.size() < keep_)
        idle_.push_back(std::move(reader));
}

} // namespace tarvo::host
