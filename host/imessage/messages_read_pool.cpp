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
    if (pool_ && reader_)
        pool_->release(std::move(reader_));
}

StoreResult<MessagesReadPool::Lease> MessagesReadPool::acquire() {
    const QByteArray identity = fileIdentity(path_);
    std::unique_ptr<MessagesReader> reader;
    if (!identity.isEmpty()) {
        const std::lock_guard lock(mutex_);
        while (!idle_.empty() && !reader) {
            std::unique_ptr<MessagesReader> candidate = std::move(idle_.back());
            idle_.pop_back();
            // Readers of a file that was replaced close here, outside any caller.
            if (candidate->fileIdentity == identity)
                reader = std::move(candidate);
        }
    }
    if (!reader) {
        auto connection = MessagesConnection::open(path_);
        if (!connection.ok())
            return connection.error();
        reader = std::make_unique<MessagesReader>();
        reader->connection = std::move(connection.value());
        reader->fileIdentity = identity;
    }
    auto statement = reader->connection->prepare("PRAGMA data_version");
    if (!statement.ok())
        return statement.error();
    auto& row = *statement.value();
    if (!row.step())
        return StoreError::query(reader->connection->errorMessage());
    const qint64 version = row.int64(0);
    if (version != reader->dataVersion) {
        reader->chatLists.clear();
        reader->dataVersion = version;
    }
    return Lease(this, std::move(reader));
}

void MessagesReadPool::release(std::unique_ptr<MessagesReader> reader) {
    const std::lock_guard lock(mutex_);
    if (idle_.size() < keep_)
        idle_.push_back(std::move(reader));
}

} // namespace tarvo::host
