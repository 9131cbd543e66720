/*
 * Carries method calls and their answers over a messenger channel. An incoming message is decoded
 * and handed to the call handler with a MethodResult, whose copies share one State, and the first
 * answer given through any copy is encoded and sent back. Outgoing calls go through invokeOn(),
 * which encodes the call and decodes the reply bytes before the reply handler sees them.
 */
#include "method_channel.h"

#include <atomic>

namespace tarvo::engine {

struct MethodResult::State {
    explicit State(BinaryMessenger::Reply r)
        : reply(std::move(r)) {}
    // Runs when the last copy of the result is gone. The empty bytes decode as "not implemented"
    // at the caller.
    ~State() {
        if (!answered.exchange(true) && reply)
            reply({});
    }
    BinaryMessenger::Reply reply;
    std::atomic<bool> answered{false};
};

MethodResult::MethodResult(BinaryMessenger::Reply reply)
    : state_(std::make_shared<State>(std::move(reply))) {}

void MethodResult::reply(const MethodReply& r) const {
    // Atomic, so copies held on different threads cannot both answer.
    if (state_->answered.exchange(true))
        return;
    if (state_->reply)
        state_->reply(MethodCodec::encodeReply(r));
}

void MethodResult::success(const Value& value) const {
    reply(MethodReply::success(value));
}

void MethodResult::error(const QString& code, const QString& message, const Value& details) const {
    reply(MethodReply::error(code, message, details));
}

void MethodResult::notImplemented() const {
    reply(MethodReply::notImplemented());
}

MethodChannel::MethodChannel(BinaryMessenger* messenger, QString name)
    : messenger_(messenger)
    , name_(std::move(name)) {}

MethodChannel::~MethodChannel() {
    // A channel object used just for invoking owns no handler and must leave one registered by
    // another object in place.
    if (ownsHandler_ && messenger_)
        messenger_->setMessageHandler(name_, {});
}

void MethodChannel::setMethodCallHandler(CallHandler handler) {
    if (!messenger_)
        return;
    ownsHandler_ = bool(handler);
    if (!handler) {
        messenger_->setMessageHandler(name_, {});
        return;
    }
    messenger_->setMessageHandler(
        name_,
        [handler = std::move(handler)](const QByteArray& message, BinaryMessenger::Reply reply) {
            // Created before decoding, so a malformed message is answered through the same
            // once-only path as a real call.
            MethodResult result(std::move(reply));
            const auto call = MethodCodec::decodeMethodCall(message);
            if (!call) {
                result.error(QStringLiteral("bad_message"),
                             QStringLiteral("could not decode the method call"));
                return;
            }
            handler(*call, result);
        });
}

void MethodChannel::invokeMethod(const QString& method, const Value& arguments,
                                 ReplyHandler onReply) const {
    invokeOn(messenger_, name_, method, arguments, std::move(onReply));
}

void MethodChannel::invokeOn(BinaryMessenger* messenger, const QString& channel,
                             const QString& method, const Value& arguments, ReplyHandler onReply) {
    if (!messenger) {
        // This answer comes before invokeOn() returns, unlike a reply through a messenger, which
        // is queued.
        if (onReply)
            onReply(MethodReply::notImplemented());
        return;
    }
    BinaryMessenger::ReplyCallback callback;
    // Without a reply handler the callback stays empty, and the messenger then discards the reply.
    if (onReply) {
        callback = [onReply = std::move(onReply)](const QByteArray& bytes) {
            onReply(MethodCodec::decodeEnvelope(bytes));
        };
    }
    messenger->send(channel, MethodCodec::encodeMethodCall({method, arguments}),
                    std::move(callback));
}

} // namespace tarvo::engine
