#pragma once

#include "engine/value.h"
#include "store_error.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace tarvo::host {

class MessagesReadPool;

// Reads the local Messages database (never writes it) and turns rows into channel maps. The chat
// list may be read from any thread: it reads through connections kept open for it and answers
// from what it read until the database changes. Other calls open and close their own
// connection; the watcher state belongs to the thread the store lives on.
class IMessageStore : public QObject {
    Q_OBJECT
public:
    using MessageCallback = std::function<void(const engine::Value::Map& message)>;

    // $TARVO_MESSAGES_DB when set, else ~/Library/Messages/chat.db; always absolute.
    static QString defaultDatabasePath();

    static constexpr std::chrono::milliseconds defaultWatchInterval{1500};

    // The watcher ticks every `watchInterval`.
    explicit IMessageStore(QString databasePath = defaultDatabasePath(),
                           std::chrono::milliseconds watchInterval = defaultWatchInterval,
                           QObject* parent = nullptr);
    ~IMessageStore() override;

    const QString& databasePath() const { return path_; }
    bool databaseExists() const;
    // "readable", "exists", "path" and "messageCount" or "error"; never fails.
    engine::Value::Map probeAccess() const;
    // Newest conversation first; the limit is clamped to 1..200.
    StoreResult<engine::Value::List> listRecentChats(int limit) const;
    // The list listRecentChats would hand out, when it is known without reading rows or waiting
    // for a lock: the very list read last, and the database unchanged since. None otherwise.
    std::optional<engine::Value::List> cachedRecentChats(int limit) const;

    void startWatching(MessageCallback onMessage);
    void stopWatching();
    bool isWatching() const { return watchTimer_ != nullptr; }
    // One watcher tick: deliver the messages after lastRowID, 50 rows at most unless one
    // message alone has more (a row per chat); a message's rows always come in one tick.
    void pollOnce();
    qint64 lastRowId() const { return lastRowId_; }

    StoreResult<qint64> maxRowId() const;
    StoreResult<engine::Value::List> messagesAfter(qint64 rowId, int limit) const;

private:
    // The rows after lastRowID, ending only where a message's rows end.
    StoreResult<engine::Value::List> nextBatch() const;

    QString path_;
    std::chrono::milliseconds watchInterval_;
    QTimer* watchTimer_ = nullptr;
    qint64 lastRowId_ = 0;
    MessageCallback onMessage_;
    std::unique_ptr<MessagesReadPool> readers_;
};

// Instants in Messages are counted from 2001-01-01 in seconds or, in newer databases, nanoseconds.
qint64 messagesDateToUnixMillis(qint64 date);

} // namespace tarvo::host
