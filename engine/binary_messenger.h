#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace tarvo::engine {

// One end of the channel bus. What one end sends reaches the handler its peer registered under the
// channel's name. Messages and replies are delivered asynchronously on the thread the receiving
// end lives on (the UI thread), whichever thread sent them.
class BinaryMessenger : public QObject {
    Q_OBJECT
public:
    // Answer a message once; an empty answer means "not implemented". A reply that is dropped
    // without being called answers empty, so a caller never waits forever.
    using Reply = std::function<void(const QByteArray& reply)>;
    using MessageHandler = std::function<void(const QByteArray& message, Reply reply)>;
    using ReplyCallback = std::function<void(const QByteArray& reply)>;

    explicit BinaryMessenger(QObject* parent = nullptr)
        : QObject(parent) {}

    // Thread-safe. A channel without a handler on the other end answers empty.
    void send(const QString& channel, const QByteArray& message, ReplyCallback callback = {});
    // UI thread only. An empty handler removes the channel's handler.
    void setMessageHandler(const QString& channel, MessageHandler handler);
    bool hasMessageHandler(const QString& channel) const { return handlers_.contains(channel); }
    MessageHandler messageHandler(const QString& channel) const { return handlers_.value(channel); }

    static void connectPeers(BinaryMessenger* a, BinaryMessenger* b);

private:
    void deliver(const QString& channel, const QByteArray& message,
                 QPointer<BinaryMessenger> sender, ReplyCallback callback);

    QPointer<BinaryMessenger> peer_;
    QHash<QString, MessageHandler> handlers_;
};

// The two connected ends: the host's and App's.
class ChannelBus : public QObject {
    Q_OBJECT
public:
    explicit ChannelBus(QObject* parent = nullptr);
    BinaryMessenger* hostEnd() { return &host_; }
    BinaryMessenger* appEnd() { return &app_; }

private:
    BinaryMessenger host_;
    BinaryMessenger app_;
};

} // namespace tarvo::engine
