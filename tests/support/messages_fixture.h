#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

struct sqlite3;

namespace tarvo::testing {

// Writes a Messages database with the real tables' shapes, for tests and benchmarks.
class MessagesFixture {
public:
    struct Message {
        QString guid;
        std::optional<QString> text;
        QByteArray attributedBody;
        qint64 handleId = 0;
        bool isFromMe = false;
        qint64 date = 0; // since 2001-01-01, seconds or nanoseconds
        QList<qint64> chatIds;
    };

    // Creates (replacing) the database file at `path`.
    explicit MessagesFixture(const QString& path);
    ~MessagesFixture();
    MessagesFixture(const MessagesFixture&) = delete;
    MessagesFixture& operator=(const MessagesFixture&) = delete;

    const QString& path() const { return path_; }
    bool isOpen() const { return db_ != nullptr; }

    qint64 addHandle(const QString& id, const QString& service = QStringLiteral("iMessage"));
    qint64 addChat(const QString& guid, const QString& identifier,
                   const std::optional<QString>& displayName = std::nullopt, int style = 45);
    qint64 addMessage(const Message& message);

    // `messages` rows spread over `chats` conversations and as many handles, newest last, with
    // dates in nanoseconds one second apart. One transaction; a million rows take a few seconds.
    // With `typedBodyEvery` n > 0, every n-th message has no text, only its typed-stream body.
    void fillBulk(qint64 messages, int chats, int typedBodyEvery = 0);

    // An archived attributed string in the typed-stream format holding `text`.
    static QByteArray typedStreamBody(const QByteArray& text);

    void exec(const char* sql);

private:
    QString path_;
    sqlite3* db_ = nullptr;
};

} // namespace tarvo::testing
