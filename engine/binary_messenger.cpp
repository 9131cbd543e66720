/*
 * Moves byte messages between two linked ends by queued calls, so handlers and reply callbacks run
 * from an event loop and not inside the caller. send() posts to the peer, whose deliver() looks up
 * the handler by channel name and wraps the callback in a shared ReplyState. The handler's answer,
 * or the loss of the last copy of its reply function, posts the callback back to the sender.
 * connectPeers() has to run first, since an end without a peer just answers empty.
 */
#include "binary_messenger.h"

#include <QMetaObject>
#include <atomic>
#include <memory>

namespace tarvo::engine {

namespace {

// Carries one reply back to the sender's thread, at most once.
class ReplyState {
public:
    ReplyState(QPointer<BinaryMessenger> sender, BinaryMessenger::ReplyCallback callback)
        : sender_(std::move(sender))
        , callback_(std::move(callback)) {}
    ~ReplyState() { send({}); }

    void send(const QByteArray& reply) {
        // The exchange lets one caller through even when two threads answer at once, and turns the
        // destructor's call into a no-op after a real answer.
        if (sent_.exchange(true))
            return;
        if (!callback_ || !sender_)
            return;
        auto callback = std::move(callback_);
        QMetaObject::invokeMethod(
            sender_.data(), [callback, reply] { callback(reply); }, Qt::QueuedConnection);
    }

private:
    QPointer<BinaryMessenger> sender_;
    BinaryMessenger::ReplyCallback callback_;
    std::atomic<bool> sent_{false};
};

} // namespace

void BinaryMessenger::connectPeers(BinaryMessenger* a, BinaryMessenger* b) {
    a->peer_ = b;
    b->peer_ = a;
}

void BinaryMessenger::send(const QString& channel, const QByteArray& message,
                           ReplyCallback callback) {
    QPointer<BinaryMessenger> self(this);
    QPointer<BinaryMessenger> peer = peer_;
    if (!peer) {
        // The callback is still queued here, not called inside send(), so a caller sees the same
        // order of events with and without a peer.
        auto state = std::make_shared<ReplyState>(self, std::move(callback));
        state->send({});
        return;
    }
    QMetaObject::invokeMethod(
        peer.data(),
        [peer, channel, message, self, callback = std::move(callback)]() mutable {
            if (peer)
                peer->deliver(channel, message, self, std::move(callback));
        },
        Qt::QueuedConnection);
}

void BinaryMessenger::deliver(const QString& channel, const QByteArray& message,
                              QPointer<BinaryMessenger> sender, ReplyCallback callback) {
    auto state = std::make_shared<ReplyState>(std::move(sender), std::move(callback));
    const auto it = handlers_.constFind(channel);
    if (it == handlers_.constEnd()) {
        state->send({});
        return;
    }
    // Copy: the handler may replace itself while it runs.
    const MessageHandler handler = it.value();
    // The reply function holds the state, so a handler may keep it and answer after returning.
    handler(message, [state](const QByteArray& reply) { state->send(reply); });
}

void BinaryMessenger::setMessageHandler(const QString& channel, MessageHandler handler) {
    if (handler)
        handlers_.insert(channel, std::move(handler));
    else
        handlers_.remove(channel);
}

ChannelBus::ChannelBus(QObject* parent)
    : QObject(parent) {
    host_.setObjectName(QStringLiteral("host"));
    app_.setObjectName(QStringLiteral("app"));
    BinaryMessenger::connectPeers(&host_, &app_);
}

} // namespace tarvo::engine
