/*
 * Reads chats and messages from the SQLite database and turns rows into maps, on request and by
 * polling. The chat list goes through pooled readers, each holding a connection and the lists it
 * built per limit; the probe, the ROWID query and the message query open a connection for the one
 * call. A watch starts at the highest ROWID, and each timer tick fetches the rows above
 * lastRowId_, moves it forward and hands the rows to the callback. The timer, lastRowId_ and the
 * callback have no lock, so starting, stopping and ticking must happen on the store's thread.
 */
#include "imessage_store.h"

#include "attributed_body.h"
#include "messages_connection.h"
#include "messages_read_pool.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <climits>
#include <cstdlib>

namespace tarvo::host {

using engine::Value;

namespace {

// Gives one row per chat, its message with the highest ROWID; a chat without messages has no row
// because the joins are inner ones. listRecentChats reads the columns by position, so a changed
// order must be changed there too. The text ends at LIMIT because the number is appended to it.
constexpr char recentChatsSql[] = "SELECT\n"
                                  "  c.guid,\n"
                                  "  c.chat_identifier,\n"
                                  "  IFNULL(c.display_name, ''),\n"
                                  "  c.style,\n"
                                  "  m.guid,\n"
                                  "  m.text,\n"
                                  "  m.attributedBody,\n"
                                  "  m.is_from_me,\n"
                                  "  m.date,\n"
                                  "  IFNULL(h.id, '')\n"
                                  "FROM chat c\n"
                                  "JOIN chat_message_join cmj ON cmj.chat_id = c.ROWID\n"
                                  "JOIN message m ON m.ROWID = cmj.message_id\n"
                                  "LEFT JOIN handle h ON h.ROWID = m.handle_id\n"
                                  "WHERE m.ROWID = (\n"
                                  "  SELECT MAX(cmj2.message_id) FROM chat_message_join cmj2 "
                                  "WHERE cmj2.chat_id = c.ROWID\n"
                                  ")\n"
                                  "ORDER BY m.date DESC\n"
                                  "LIMIT ";
// Pins the length of the text without its closing null, so any edit of the query must update this
// number as well.
static_assert(sizeof(recentChatsSql) - 1 == 449);

// The left joins keep a message that has no handle or no chat, with an empty string in that
// column. A message in two chats comes back as two rows with the same ROWID, which nextBatch has
// to allow for.
constexpr char messagesAfterSql[] = "SELECT\n"
                                    "  m.ROWID,\n"
                                    "  m.guid,\n"
                                    "  m.text,\n"
                                    "  m.attributedBody,\n"
                                    "  m.is_from_me,\n"
                                    "  m.date,\n"
                                    "  IFNULL(h.id, ''),\n"
                                    "  IFNULL(c.guid, '')\n"
                                    "FROM message m\n"
                                    "LEFT JOIN handle h ON h.ROWID = m.handle_id\n"
                                    "LEFT JOIN chat_message_join cmj ON cmj.message_id = m.ROWID\n"
                                    "LEFT JOIN chat c ON c.ROWID = cmj.chat_id\n"
                                    "WHERE m.ROWID > ?\n"
                                    "ORDER BY m.ROWID ASC\n"
                                    "LIMIT ?;";

constexpr int lastBodyLength = 280;
constexpr int watchBatch = 50;
// Readers kept open for the chat list: one per worker of the loopback API.
constexpr std::size_t keptReaders = 4;
constexpr qsizetype cachedLimits = 4;

// Zero and negative limits become 1, and 500 becomes 200. The result is also the key of the kept
// lists, so requests for 200 and 500 share one entry.
int clampedChatLimit(int limit) {
    return limit < 2 ? 1 : (limit > 200 ? 200 : limit);
}

// The plain text column wins when it holds something; null or empty text falls back to the
// archived body. The result is empty when neither yields text.
QString bodyOf(const MessagesStatement& row, int textColumn, int attributedColumn) {
    if (!row.isNull(textColumn)) {
        const QString text = row.text(textColumn);
        if (!text.isEmpty())
            return text;
    }
    // These bytes still belong to SQLite, so they must be used up before the row is stepped; the
    // QString made below holds its own copy.
    const QByteArray archived = row.bytes(attributedColumn);
    if (archived.size() > 0) {
        const auto plain =
            extractPlaintext(std::string_view(archived.constData(), archived.size()));
        return plain ? QString::fromStdString(*plain) : QString();
    }
    return {};
}

// The first `count` user-perceived characters, never splitting a surrogate pair or an emoji.
QString firstCharacters(const QString& text, int count) {
    // A text of at most `count` UTF-16 units cannot hold more than `count` characters, so it needs
    // no walk.
    if (text.size() <= count)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int taken = 0;
    while (taken < count && finder.toNextBoundary() != -1)
        ++taken;
    // The position is -1 when the walk ran off the end before taking `count` characters, which
    // means the whole text fits.
    const qsizetype end = finder.position();
    return end < 0 ? text : text.left(end);
}

} // namespace

// Magnitudes up to 999,999,999,999 are taken as seconds, larger ones as nanoseconds. Both
// 700000000 and 700000000000000000 become 700000000 seconds, and adding the 978307200 seconds
// between 1970 and 2001 gives 1678307200000 ms.
qint64 messagesDateToUnixMillis(qint64 date) {
    const qint64 magnitude = date < 0 ? -date : date;
    const double seconds = magnitude <= 999'999'999'999LL ? double(date) : double(date) / 1e9;
    return static_cast<qint64>((seconds + 978'307'200.0) * 1000.0);
}

QString IMessageStore::defaultDatabasePath() {
    // A relative path in the variable is resolved against the current directory; an empty variable
    // counts as unset.
    const QString configured = qEnvironmentVariable("TARVO_MESSAGES_DB");
    if (!configured.isEmpty())
        return QFileInfo(configured).absoluteFilePath();
    return QDir::homePath() + QStringLiteral("/Library/Messages/chat.db");
}

// The pool is built from path_, which works because path_ is declared before readers_ in the
// class.
IMessageStore::IMessageStore(QString databasePath, std::chrono::milliseconds watchInterval,
                             QObject* parent)
    : QObject(parent)
    , path_(QFileInfo(databasePath).absoluteFilePath())
    , watchInterval_(watchInterval)
    , readers_(std::make_unique<MessagesReadPool>(path_, keptReaders)) {}

IMessageStore::~IMessageStore() = default;

bool IMessageStore::databaseExists() const {
    return QFileInfo::exists(path_);
}

Value::Map IMessageStore::probeAccess() const {
    Value::Map probe{{QStringLiteral("path"), path_}};
    // Returns a copy of the probe, path included. "exists" tells a missing file from one that is
    // there but cannot be opened or queried.
    const auto fail = [&probe](bool exists, const QString& error) {
        probe.insert(QStringLiteral("readable"), false);
        probe.insert(QStringLiteral("exists"), exists);
        probe.insert(QStringLiteral("error"), error);
        return probe;
    };
    if (!databaseExists())
        return fail(false, tr("Messages database not found at %1. Choose it in TARVO's iMessage "
                              "card.")
                               .arg(path_));
    auto connection = MessagesConnection::open(path_);
    if (!connection.ok())
        return fail(true, connection.error().text + tr(". Check that TARVO may read this file."));
    // SQLite may open a file without reading its content, so a successful open proves little.
    // Preparing this query needs the schema and so brings out a file that cannot be read.
    auto statement = connection.value()->prepare("SELECT COUNT(*) FROM message");
    if (!statement.ok())
        return fail(
            true,
            tr("Cannot query the Messages database (%1). Check that TARVO may read this file.")
                .arg(statement.error().text));
    auto& row = *statement.value();
    probe.insert(QStringLiteral("messageCount"), row.step() ? row.int64(0) : qint64(0));
    probe.insert(QStringLiteral("readable"), true);
    probe.insert(QStringLiteral("exists"), true);
    return probe;
}

std::optional<Value::List> IMessageStore::cachedRecentChats(int limit) const {
    // Does not wait for a reader. No value means "not known right now", not "no chats"; the caller
    // then has to use listRecentChats.
    const auto lease = readers_->tryAcquire();
    if (!lease)
        return std::nullopt;
    const auto cached = (*lease)->chatLists.constFind(clampedChatLimit(limit));
    if (cached == (*lease)->chatLists.cend())
        return std::nullopt;
    return *cached;
}

StoreResult<Value::List> IMessageStore::listRecentChats(int limit) const {
    auto lease = readers_->acquire();
    if (!lease.ok())
        return lease.error();
    // Refers into what the lease holds, so the lease must stay in scope until the last use of the
    // reader below.
    MessagesReader& reader = *lease.value();
    const int clamped = clampedChatLimit(limit);
    const auto cached = reader.chatLists.constFind(clamped);
    if (cached != reader.chatLists.cend())
        return *cached;
    // The limit becomes part of the SQL text instead of a bound parameter, so it has to be the
    // clamped number, from 1 to 200.
    auto statement =
        reader.connection->prepare(QByteArray(recentChatsSql) + QByteArray::number(clamped) + ';');
    if (!statement.ok())
        return statement.error();
    auto& row = *statement.value();
    Value::List chats;
    while (row.step()) {
        chats.append(Value::Map{
            {QStringLiteral("chatGuid"), row.text(0)},
            {QStringLiteral("chatIdentifier"), row.text(1)},
            {QStringLiteral("displayName"), row.text(2)},
            {QStringLiteral("style"), row.int32(3)},
            {QStringLiteral("lastGuid"), row.text(4)},
            {QStringLiteral("lastBody"), firstCharacters(bodyOf(row, 5, 6), lastBodyLength)},
            {QStringLiteral("isFromMe"), row.int64(7) == 1},
            {QStringLiteral("ts"), messagesDateToUnixMillis(row.int64(8))},
            {QStringLiteral("handle"), row.text(9)},
        });
    }
    // A few limits per reader: a client walking through every limit keeps no more than this.
    if (reader.chatLists.size() >= cachedLimits)
        reader.chatLists.clear();
    // Stored under the clamped limit, the same key cachedRecentChats looks up.
    reader.chatLists.insert(clamped, chats);
    return chats;
}

StoreResult<qint64> IMessageStore::maxRowId() const {
    auto connection = MessagesConnection::open(path_);
    if (!connection.ok())
        return connection.error();
    // MAX gives null on an empty table, which IFNULL turns into 0, a start below the first
    // message.
    auto statement = connection.value()->prepare("SELECT IFNULL(MAX(ROWID), 0) FROM message");
    if (!statement.ok())
        return statement.error();
    auto& row = *statement.value();
    return row.step() ? row.int64(0) : qint64(0);
}

// `rowId` itself is excluded, and `limit` counts rows rather than messages. The ascending order is
// what lets nextBatch find the last message at the end of the list.
StoreResult<Value::List> IMessageStore::messagesAfter(qint64 rowId, int limit) const {
    auto connection = MessagesConnection::open(path_);
    if (!connection.ok())
        return connection.error();
    auto statement = connection.value()->prepare(messagesAfterSql);
    if (!statement.ok())
        return statement.error();
    auto& row = *statement.value();
    row.bindInt64(1, rowId);
    row.bindInt(2, limit);
    Value::List messages;
    while (row.step()) {
        messages.append(Value::Map{
            {QStringLiteral("rowid"), row.int64(0)},
            {QStringLiteral("guid"), row.text(1)},
            {QStringLiteral("body"), bodyOf(row, 2, 3)},
            {QStringLiteral("isFromMe"), row.int64(4) == 1},
            {QStringLiteral("ts"), messagesDateToUnixMillis(row.int64(5))},
            {QStringLiteral("handle"), row.text(6)},
            {QStringLiteral("chatGuid"), row.text(7)},
        });
    }
    return messages;
}

void IMessageStore::startWatching(MessageCallback onMessage) {
    // Ends an earlier watch first, so a second start replaces the timer instead of leaving two
    // running.
    stopWatching();
    onMessage_ = std::move(onMessage);
    // Starting at the highest ROWID keeps messages already in the database from being delivered as
    // new.
    const auto start = maxRowId();
    lastRowId_ = start.ok() ? start.value() : 0;
    // A child timer dies with the store, so a tick never outlives it.
    watchTimer_ = new QTimer(this);
    watchTimer_->setInterval(watchInterval_);
    connect(watchTimer_, &QTimer::timeout, this, &IMessageStore::pollOnce);
    watchTimer_->start();
}

void IMessageStore::stopWatching() {
    // Deferred: stopWatching may be called from a callback inside the timer's own tick.
    if (watchTimer_) {
        // Stopped at once because the deletion waits for the event loop, and the timer must not
        // fire in between.
        watchTimer_->stop();
        watchTimer_->deleteLater();
    }
    watchTimer_ = nullptr;
    // pollOnce looks at this before each delivery, so clearing it also ends a batch that is being
    // handed out.
    onMessage_ = nullptr;
}

StoreResult<Value::List> IMessageStore::nextBatch() const {
    // A message in several chats gives one row per chat, and the next tick starts after its
    // ROWID: a full batch may end inside its rows, so leave that message to the next tick, or
    // read again with more room when it alone fills the batch.
    const QString rowid = QStringLiteral("rowid");
    // If rows 49 and 50 share ROWID 90, the batch is cut to 48 rows and the next tick reads
    // message 90 whole. If all 50 rows share one ROWID nothing would be left, so the read is
    // repeated with 100, then 200.
    for (int limit = watchBatch;; limit *= 2) {
        auto rows = messagesAfter(lastRowId_, limit);
        // Fewer rows than the limit means the end of the table was reached, so the last message is
        // complete. The INT_MAX test stops the doubling before `limit` could overflow.
        if (!rows.ok() || rows.value().size() < limit || limit > INT_MAX / 2)
            return rows;
        Value::List& list = rows.value();
        const Value last = list.last()[rowid];
        qsizetype end = list.size();
        while (end > 0 && list.at(end - 1)[rowid] == last)
            --end;
        if (end > 0) {
            list.resize(end);
            return rows;
        }
    }
}

void IMessageStore::pollOnce() {
    // A failed read leaves lastRowId_ where it was, so the next tick asks for the same rows again.
    const auto batch = nextBatch();
    if (!batch.ok())
        return;
    // The callback may stop or replace the watch; keep the one this tick started with alive.
    const MessageCallback callback = onMessage_;
    for (const Value& message : batch.value()) {
        // Moved before the callback runs, so lastRowId() already counts this message when the
        // callback asks. Further rows of a message in several chats carry the same ROWID and leave
        // it unchanged.
        const qint64 rowId = message[QStringLiteral("rowid")].toInt();
        if (rowId > lastRowId_)
            lastRowId_ = rowId;
        // Once the callback has stopped the watch, onMessage_ is empty: the remaining rows still
        // move lastRowId_ but are not delivered.
        if (callback && onMessage_)
            callback(message.toMap());
    }
}

} // namespace tarvo::host
