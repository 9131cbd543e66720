/*
 * Wraps SQLite for reading: opens a database file read-only, prepares statements and reads columns
 * as Qt types. Failing to open or prepare comes back as a StoreError, while stepping only tells
 * whether there is a row. Column reads make sense only after step() has returned true.
 */
#include "messages_connection.h"

#include <sqlite3.h>

namespace tarvo::host {

QByteArray readOnlyUri(const QString& absolutePath) {
    // A path is not a URI: "?" or "#" in a directory name would otherwise end the file name early,
    // and "%" would be read as an escape.
    QByteArray path = absolutePath.toUtf8();
    // "%" has to be replaced first, or the escapes added for "?" and "#" would be escaped again.
    // "/a?b%" becomes "/a%3fb%25".
    path.replace('%', "%25").replace('?', "%3f").replace('#', "%23");
    return "file://" + path + "?mode=ro";
}

StoreResult<std::shared_ptr<MessagesConnection>> MessagesConnection::open(const QString& path) {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(readOnlyUri(path).constData(), &db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        if (!db)
            return StoreError::open(QStringLiteral("sqlite open failed"));
        // SQLite usually hands out a handle even when opening fails. The message belongs to that
        // handle, so it is copied before the handle is closed.
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return StoreError::open(message);
    }
    if (!db)
        return StoreError::open(QStringLiteral("sqlite handle is nil"));
    // Lets a query wait this long for another process's lock instead of failing at once.
    sqlite3_busy_timeout(db, busyTimeoutMs);
    // Must be owned by a shared_ptr, since prepare() calls shared_from_this().
    return std::shared_ptr<MessagesConnection>(new MessagesConnection(db));
}

MessagesConnection::~MessagesConnection() {
    sqlite3_close(db_);
}

StoreResult<std::shared_ptr<MessagesStatement>> MessagesConnection::prepare(const QByteArray& sql) {
    sqlite3_stmt* statement = nullptr;
    // SQL that is empty or only a comment prepares without an error but yields no statement, so
    // that counts as a failure too. Finalizing a null statement does nothing.
    if (sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &statement, nullptr) !=
            SQLITE_OK ||
        !statement) {
        sqlite3_finalize(statement);
        return StoreError::query(errorMessage());
    }
    return std::make_shared<MessagesStatement>(shared_from_this(), statement);
}

QString MessagesConnection::errorMessage() const {
    return QString::fromUtf8(sqlite3_errmsg(db_));
}

void MessagesConnection::setBusyTimeout(int ms) {
    sqlite3_busy_timeout(db_, ms);
}

MessagesStatement::~MessagesStatement() {
    sqlite3_finalize(statement_);
}

// Parameters are numbered from 1, unlike the columns read below, which start at 0.
void MessagesStatement::bindInt64(int index, qint64 value) {
    sqlite3_bind_int64(statement_, index, value);
}

void MessagesStatement::bindInt(int index, int value) {
    sqlite3_bind_int(statement_, index, value);
}

// False stands for the end of the rows as well as for a step that failed.
bool MessagesStatement::step() {
    return sqlite3_step(statement_) == SQLITE_ROW;
}

// Makes the statement ready to run again; values bound earlier stay bound.
void MessagesStatement::reset() {
    sqlite3_reset(statement_);
}

bool MessagesStatement::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

qint64 MessagesStatement::int64(int column) const {
    return sqlite3_column_int64(statement_, column);
}

int MessagesStatement::int32(int column) const {
    return sqlite3_column_int(statement_, column);
}

QString MessagesStatement::text(int column) const {
    // The text is fetched before its length, because fetching may convert the value to UTF-8 and
    // the length must be that of the converted form.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    if (!data)
        return {};
    return QString::fromUtf8(data, sqlite3_column_bytes(statement_, column));
}

QByteArray MessagesStatement::bytes(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    if (!data)
        return {};
    // Wraps SQLite's own memory without copying. The bytes are valid only until the statement is
    // stepped, reset or finalized, so a caller who needs them longer must make a deep copy.
    return QByteArray::fromRawData(data, sqlite3_column_bytes(statement_, column));
}

} // namespace tarvo::host
