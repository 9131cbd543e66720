#pragma once

#include "engine/value.h"
#include "store_error.h"

#include <QHash>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tarvo::host {

class MessagesConnection;
class MessagesStatement;

// A read connection kept open between calls, with the chat lists it read while the database
// stood at `dataVersion` (SQLite's counter of commits by other connections, per connection).
struct MessagesReader {
    std::shared_ptr<MessagesConnection> connection;
    // Prepared once: it runs on every lease.
    std::shared_ptr<MessagesStatement> dataVersionQuery;
    // Device and inode the connection opened: a database replaced on disk needs a new one.
    QByteArray fileIdentity;
    qint64 dataVersion = -1;
    QHash<int, engine::Value::List> chatLists; // by limit
};

// Idle readers for the callers of one database, so each worker keeps its connection and page
// cache instead of opening the file per request. Thread-safe; a reader serves one caller at a
// time.
class MessagesReadPool {
public:
    // At most `keep` idle readers stay open; the rest close when returned.
    MessagesReadPool(QString path, std::size_t keep);
    ~MessagesReadPool();
    MessagesReadPool(const MessagesReadPool&) = delete;
    MessagesReadPool& operator=(const MessagesReadPool&) = delete;

    // A reader lent to one caller; back to the pool when the lease ends.
    class Lease {
    public:
        Lease(MessagesReadPool* pool, std::unique_ptr<MessagesReader> reader)
            : pool_(pool)
            , reader_(std::move(reader)) {}
        ~Lease();
        Lease(Lease&& other) noexcept = default;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;
        MessagesReader& operator*() const { return *reader_; }
        MessagesReader* operator->() const { return reader_.get(); }

    private:
        MessagesReadPool* pool_;
        std::unique_ptr<MessagesReader> reader_;
    };

    // A reader of the database as it is now: on the file at the path today, its chat lists
    // dropped when anything was committed since they were read.
    StoreResult<Lease> acquire();
    // The same, for a caller that must not wait: only an idle reader, and none when the file
    // cannot be looked at or the database is locked right now.
    std::optional<Lease> tryAcquire();

private:
    std::unique_ptr<MessagesReader> takeIdle(const QByteArray& identity);
    // Drops the reader's chat lists when anything was committed since they were read.
    static std::optional<StoreError> catchUp(MessagesReader& reader);
    void release(std::unique_ptr<MessagesReader> reader);

    QString path_;
    std::size_t keep_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<MessagesReader>> idle_;
};

} // namespace tarvo::host
