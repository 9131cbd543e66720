/*
 * Builds an SQLite database shaped like that of Messages and fills it with test rows. The
 * constructor replaces the file and creates the tables; the add methods each insert a row and
 * return its ROWID, which later calls use to link messages to handles and chats. fillBulk() writes
 * many messages in one transaction with reused statements, and typedStreamBody() encodes a text
 * for the attributedBody column. All of them work on the one connection in db_.
 */
#include "messages_fixture.h"

#include <QFile>
#include <sqlite3.h>

namespace tarvo::testing {

namespace {

// The tables and columns Messages has that the host reads, plus a few neighbours so that the
// queries meet rows shaped like the real ones.
constexpr char schema[] = R"(
CREATE TABLE handle (
  ROWID INTEGER PRIMARY KEY AUTOINCREMENT UNIQUE,
  id TEXT NOT NULL,
  country TEXT,
  service TEXT NOT NULL,
  uncanonicalized_id TEXT,
  person_centric_id TEXT,
  UNIQUE (id, service)
);
CREATE TABLE chat (
  ROWID INTEGER PRIMARY KEY AUTOINCREMENT,
  guid TEXT UNIQUE NOT NULL,
  style INTEGER,
  state INTEGER,
  account_id TEXT,
  chat_identifier TEXT,
  service_name TEXT,
  room_name TEXT,
  display_name TEXT,
  is_archived INTEGER DEFAULT 0
);
CREATE TABLE message (
  ROWID INTEGER PRIMARY KEY AUTOINCREMENT,
  guid TEXT UNIQUE NOT NULL,
  text TEXT,
  replace INTEGER DEFAULT 0,
  service_center TEXT,
  handle_id INTEGER DEFAULT 0,
  subject TEXT,
  country TEXT,
  attributedBody BLOB,
  version INTEGER DEFAULT 0,
  type INTEGER DEFAULT 0,
  service TEXT,
  account TEXT,
  date INTEGER,
  date_read INTEGER,
  date_delivered INTEGER,
  is_delivered INTEGER DEFAULT 0,
  is_finished INTEGER DEFAULT 0,
  is_from_me INTEGER DEFAULT 0,
  is_read INTEGER DEFAULT 0,
  cache_roomnames TEXT,
  associated_message_guid TEXT,
  associated_message_type INTEGER DEFAULT 0
);
CREATE TABLE chat_message_join (
  chat_id INTEGER REFERENCES chat (ROWID) ON DELETE CASCADE,
  message_id INTEGER REFERENCES message (ROWID) ON DELETE CASCADE,
  message_date INTEGER DEFAULT 0,
  PRIMARY KEY (chat_id, message_id)
);
-- Indexes Messages itself keeps on the join table.
CREATE INDEX chat_message_join_idx_message_id_only ON chat_message_join (message_id);
CREATE INDEX chat_message_join_idx_message_date_id_chat_id
  ON chat_message_join (chat_id, message_date, message_id);
CREATE TABLE chat_handle_join (
  chat_id INTEGER REFERENCES chat (ROWID) ON DELETE CASCADE,
  handle_id INTEGER REFERENCES handle (ROWID) ON DELETE CASCADE,
  UNIQUE (chat_id, handle_id)
);
)";

// A length of 18 becomes the single byte 12 in hex; 300, which is 012C, becomes 81 2C 01. Only the
// low 16 bits are written, so a length above 65535 cannot be expressed.
void appendLength(QByteArray& out, qsizetype length) {
    // Typed streams write short lengths in one byte, longer ones as 0x81 and two bytes LE.
    if (length < 0x80) {
        out.append(char(length));
    } else {
        out.append(char(0x81));
        out.append(char(length & 0xFF));
        out.append(char((length >> 8) & 0xFF));
    }
}

// Writes three fixed bytes, the name with its length in front, and a closing zero byte. "NSObject"
// takes 3 + 1 + 8 + 1 = 13 bytes.
void appendClass(QByteArray& out, const QByteArray& name) {
    out.append("\x84\x84\x84", 3);
    appendLength(out, name.size());
    out.append(name);
    out.append('\0');
}

} // namespace

MessagesFixture::MessagesFixture(const QString& path)
    : path_(path) {
    // A file left from an earlier run would already hold these tables and make the schema fail.
    QFile::remove(path);
    if (sqlite3_open(path.toUtf8().constData(), &db_) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it has to be closed. db_ is
        // then null, which the destructor's sqlite3_close() accepts as a no-op.
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    exec(schema);
}

MessagesFixture::~MessagesFixture() {
    sqlite3_close(db_);
}

void MessagesFixture::exec(const char* sql) {
    char* error = nullptr;
    // Runs all statements in `sql` in turn and stops at the first that fails. The failure is only
    // logged, and the message text belongs to SQLite, so it is released with sqlite3_free().
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        qWarning("fixture sql failed: %s", error);
        sqlite3_free(error);
    }
}

// The pair of id and service must be new: the table's UNIQUE constraint refuses a second one.
qint64 MessagesFixture::addHandle(const QString& id, const QString& service) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db_, "INSERT INTO handle (id, service) VALUES (?, ?)", -1, &s, nullptr);
    // The UTF-8 bytes are a temporary that is gone by the time the statement runs, so
    // SQLITE_TRANSIENT makes SQLite take its own copy.
    sqlite3_bind_text(s, 1, id.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, service.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    sqlite3_step(s);
    sqlite3_finalize(s);
    return sqlite3_last_insert_rowid(db_);
}

qint64 MessagesFixture::addChat(const QString& guid, const QString& identifier,
                                const std::optional<QString>& displayName, int style) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db_,
                       "INSERT INTO chat (guid, chat_identifier, display_name, style, "
                       "service_name) VALUES (?, ?, ?, ?, 'iMessage')",
                       -1, &s, nullptr);
    sqlite3_bind_text(s, 1, guid.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, identifier.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    // No display name is stored as NULL, which queries can tell apart from an empty string.
    if (displayName)
        sqlite3_bind_text(s, 3, displayName->toUtf8().constData(), -1, SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(s, 3);
    sqlite3_bind_int(s, 4, style);
    sqlite3_step(s);
    sqlite3_finalize(s);
    return sqlite3_last_insert_rowid(db_);
}

qint64 MessagesFixture::addMessage(const Message& message) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db_,
                       "INSERT INTO message (guid, text, attributedBody, handle_id, is_from_me, "
                       "date, service) VALUES (?, ?, ?, ?, ?, ?, 'iMessage')",
                       -1, &s, nullptr);
    sqlite3_bind_text(s, 1, message.guid.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    if (message.text)
        sqlite3_bind_text(s, 2, message.text->toUtf8().constData(), -1, SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(s, 2);
    // The test is for null, not for empty: an empty but non-null array is stored as a blob of zero
    // bytes.
    if (message.attributedBody.isNull())
        sqlite3_bind_null(s, 3);
    else
        sqlite3_bind_blob(s, 3, message.attributedBody.constData(),
                          int(message.attributedBody.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 4, message.handleId);
    sqlite3_bind_int(s, 5, message.isFromMe ? 1 : 0);
    sqlite3_bind_int64(s, 6, message.date);
    sqlite3_step(s);
    sqlite3_finalize(s);
    // Read before the loop, because each insert into the join table changes the connection's last
    // row id.
    const qint64 rowId = sqlite3_last_insert_rowid(db_);
    // One join row for each chat, with the message's date copied into it. A message with no
    // chatIds is stored but belongs to no chat.
    for (const qint64 chatId : message.chatIds) {
        sqlite3_prepare_v2(db_,
                           "INSERT INTO chat_message_join (chat_id, message_id, message_date) "
                           "VALUES (?, ?, ?)",
                           -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, chatId);
        sqlite3_bind_int64(s, 2, rowId);
        sqlite3_bind_int64(s, 3, message.date);
        sqlite3_step(s);
        sqlite3_finalize(s);
    }
    return rowId;
}

void MessagesFixture::fillBulk(qint64 messages, int chats, int typedBodyEvery) {
    exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN;");
    // Expects empty handle and chat tables: handle c and chat c then both get ROWID c, and the
    // message loop uses that one number for both.
    for (int c = 1; c <= chats; ++c) {
        // Padded to seven digits, so chat 7 gets "+15550000007".
        const QString phone = QStringLiteral("+1555%1").arg(c, 7, 10, QLatin1Char('0'));
        const qint64 handle = addHandle(phone);
        const qint64 chat = addChat(QStringLiteral("iMessage;-;") + phone, phone, std::nullopt, 45);
        Q_UNUSED(handle);
        Q_UNUSED(chat);
    }
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* join = nullptr;
    sqlite3_prepare_v2(db_,
                       "INSERT INTO message (guid, text, handle_id, is_from_me, date, service, "
                       "attributedBody) VALUES (?, ?, ?, ?, ?, 'iMessage', ?)",
                       -1, &insert, nullptr);
    sqlite3_prepare_v2(db_,
                       "INSERT INTO chat_message_join (chat_id, message_id, message_date) "
                       "VALUES (?, ?, ?)",
                       -1, &join, nullptr);
    const qint64 start = 700'000'000;
    for (qint64 i = 0; i < messages; ++i) {
        // Deals the messages out in turn: with 3 chats, messages 0, 1, 2 and 3 go to chats 1, 2, 3
        // and 1. `chats` must be above zero when there are messages.
        const int chat = int(i % chats) + 1;
        // Dates rise with the row ids, one step of 1'000'000'000 for each message; message 5 gets
        // 700'000'005'000'000'000.
        const qint64 date = (start + i) * 1'000'000'000LL;
        // These guids start at 0 on every call and the column is unique, so a fixture can be
        // filled this way only once.
        const QByteArray guid = "BULK-" + QByteArray::number(i);
        const QByteArray text = "Message number " + QByteArray::number(i) +
                                " in a conversation that goes on for a while.";
        sqlite3_bind_text(insert, 1, guid.constData(), int(guid.size()), SQLITE_TRANSIENT);
        // With typedBodyEvery at 10, messages 0, 10, 20 and so on have a NULL text and carry it
        // only in attributedBody. Zero or less gives every message a plain text.
        const bool typedOnly = typedBodyEvery > 0 && i % typedBodyEvery == 0;
        const QByteArray body = typedOnly ? typedStreamBody(text) : QByteArray();
        if (typedOnly)
            sqlite3_bind_null(insert, 2);
        else
            sqlite3_bind_text(insert, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        // Bindings survive sqlite3_reset(), so the NULL must be bound too, or a plain message
        // would keep the blob of an earlier one.
        if (typedOnly)
            sqlite3_bind_blob(insert, 6, body.constData(), int(body.size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(insert, 6);
        sqlite3_bind_int64(insert, 3, chat);
        // Messages 0, 3, 6 and so on count as sent by the user; their handle_id is still that of
        // the chat.
        sqlite3_bind_int(insert, 4, int(i % 3 == 0));
        sqlite3_bind_int64(insert, 5, date);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_bind_int64(join, 1, chat);
        // Must be read after the message insert and before the join insert, which changes it.
        sqlite3_bind_int64(join, 2, sqlite3_last_insert_rowid(db_));
        sqlite3_bind_int64(join, 3, date);
        sqlite3_step(join);
        sqlite3_reset(join);
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(join);
    exec("COMMIT;");
}

// Wraps `text` in a fixed frame of class names and marker bytes. The lengths count bytes, so the
// caller passes UTF-8 and a two-byte character counts as 2.
QByteArray MessagesFixture::typedStreamBody(const QByteArray& text) {
    QByteArray out;
    out.append("\x04\x0bstreamtyped\x81\xe8\x03", 16);
    appendClass(out, "NSMutableAttributedString");
    // Written out by hand because this name has two bytes in front where appendClass() writes
    // three. The counts 18, 8 and 12 given to appendLength() must equal the lengths of the names
    // that follow them.
    out.append("\x84\x84", 2);
    appendLength(out, 18);
    out.append("NSAttributedString");
    out.append('\0');
    appendClass(out, "NSObject");
    out.append("\x85\x92", 2);
    appendClass(out, "NSMutableString");
    out.append("\x84\x84", 2);
    appendLength(out, 8);
    out.append("NSString");
    // This name is followed by a one where appendClass() would put a zero.
    out.append('\x01');
    out.append("\x94\x84\x01+", 4);
    appendLength(out, text.size());
    out.append(text);
    out.append("\x86\x84\x02iI\x01", 6);
    // The same byte length as in front of the text, so the two must change together: "Hi" gives 2
    // in both places.
    appendLength(out, text.size());
    out.append("\x92\x84\x84\x84", 4);
    appendLength(out, 12);
    out.append("NSDictionary");
    // The explicit count is needed because the first byte is zero, and an append without it would
    // stop there and add nothing.
    out.append("\x00\x94\x84\x01i\x01\x92\x84\x96\x96\x86\x86", 12);
    return out;
}

} // namespace tarvo::testing
