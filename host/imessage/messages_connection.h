#pragma once

#include "store_error.h"

#include <QByteArray>
#include <QString>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace tarvo::host {

class MessagesStatement;

// One short-lived read-only connection to the Messages database; closed when destroyed.
class MessagesConnection : public std::enable_shared_from_this<MessagesConnection> {
public:
    static constexpr int busyTimeoutMs = 800;

    // Opens `path` read-only by URI, in the serialised threading mode, with a busy timeout of
    // busyTimeoutMs.
    static StoreResult<std::shared_ptr<MessagesConnection>> open(const QString& path);

    ~MessagesConnection();
    MessagesConnection(const MessagesConnection&) = delete;
    MessagesConnection& operator=(const MessagesConnection&) = delete;

    // Fails with StoreError::query carrying SQLite's message.
    StoreResult<std::shared_ptr<MessagesStatement>> prepare(const QByteArray& sql);
    QString errorMessage() const;
    // How long a statement waits for a lock another connection holds before failing.
    void setBusyTimeout(int ms);

private:
    explicit MessagesConnection(sqlite3* db)
        : db_(db) {}
    sqlite3* db_;
};

// A prepared statement; finalised when destroyed (before its connection closes).
class MessagesStatement {
public:
    MessagesStatement(std::shared_ptr<MessagesConnection> connection, sqlite3_stmt* statement)
        : connection_(std::move(connection))
        , statement_(statement) {}
    ~MessagesStatement();
    MessagesStatement(const MessagesStatement&) = delete;
    MessagesStatement& operator=(const MessagesStatement&) = delete;

    void bindInt64(int index, qint64 value);
    void bindInt(int index, int value);
    // True while a row came back; any other step result ends the rows.
    bool step();
    // Back to before the first step, releasing what the last step held.
    void reset();

    bool isNull(int column) const;
    qint64 int64(int column) const;
    int int32(int column) const;
    // UTF-8 with invalid sequences replaced; null gives "".
    QString text(int column) const;
    // Raw bytes of a text or blob column, without copying; valid until the next step.
    QByteArray bytes(int column) const;

private:
    std::shared_ptr<MessagesConnection> connection_;
    sqlite3_stmt* statement_;
};

// "file://" + path + "?mode=ro", with the characters a URI would misread escaped.
QByteArray readOnlyUri(const QString& absolutePath);

} // namespace tarvo::host
