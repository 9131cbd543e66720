/*
 * Runs event streams over a messenger channel, for the sending and the listening end. A "listen"
 * call creates a fresh session state, shared by the channel and the copies of its EventSink;
 * events go out through it until a cancel, a second listen, the end of the stream or the channel's
 * destruction clears its active flag. On the other end, listen() registers a handler under the
 * same channel name and then sends the call; an empty message or cancel() removes that handler.
 */
#include "event_channel.h"

#include "method_channel.h"

#include <QMutex>
#include <atomic>

namespace tarvo::engine {

struct EventSink::State {
    QPointer<BinaryMessenger> messenger;
    QString channel;
    std::atomic<bool> active{true};
    QMutex mutex; // keeps events of one session in order across threads
};

void EventSink::success(const Value& event) const {
    if (!state_)
        return;
    // The lock covers both the check and the send, so events are queued in the order the threads
    // got the lock, and none of them can slip in behind the end marker from endOfStream().
    QMutexLocker lock(&state_->mutex);
    if (state_->active && state_->messenger)
        state_->messenger->send(state_->channel, MethodCodec::encodeSuccessEnvelope(event));
}

void EventSink::error(const QString& code, const QString& message, const Value& details) const {
    if (!state_)
        return;
    QMutexLocker lock(&state_->mutex);
    if (state_->active && state_->messenger)
        state_->messenger->send(state_->channel,
                                MethodCodec::encodeErrorEnvelope(code, message, details));
}

void EventSink::endOfStream() const {
    if (!state_)
        return;
    QMutexLocker lock(&state_->mutex);
    // The exchange sends the end marker once, and not at all for a session that was already
    // cancelled.
    if (state_->active.exchange(false) && state_->messenger)
        state_->messenger->send(state_->channel, QByteArray());
}

bool EventSink::isActive() const {
    return state_ && state_->active;
}

EventChannel::EventChannel(BinaryMessenger* messenger, QString name)
    : messenger_(messenger)
    , name_(std::move(name)) {}

EventChannel::~EventChannel() {
    // Copies of the sink may outlive the channel; clearing the shared flag makes them drop their
    // events.
    if (activeSink_)
        activeSink_->active = false;
    // The flag keeps a channel object that registered nothing from removing a handler another
    // object set under the same name. The removal matters because the registered lambdas capture
    // this.
    if (ownsHandler_ && messenger_)
        messenger_->setMessageHandler(name_, {});
}

EventChannel::StreamHandler EventChannel::keepingSink(std::optional<EventSink>* sink,
                                                      std::function<void()> onListen) {
    StreamHandler handler;
    // The handler keeps the bare pointer, so the optional must outlive it. The sink is stored
    // before onListen runs, which lets onListen send a first event through it.
    handler.onListen = [sink, onListen = std::move(onListen)](
                           const Value&, EventSink newSink) -> std::optional<MethodReply> {
        *sink = std::move(newSink);
        if (onListen)
            onListen();
        return std::nullopt;
    };
    handler.onCancel = [sink](const Value&) { sink->reset(); };
    return handler;
}

void EventChannel::setStreamHandler(StreamHandler handler) {
    if (!messenger_)
        return;
    ownsHandler_ = bool(handler.onListen);
    if (!handler.onListen) {
        messenger_->setMessageHandler(name_, {});
        return;
    }
    // Shared, so that the copy of the lambda that the messenger runs uses the same callbacks, and
    // they stay alive if the handler is replaced during a call.
    auto shared = std::make_shared<StreamHandler>(std::move(handler));
    messenger_->setMessageHandler(name_, [this, shared](const QByteArray& message,
                                                        BinaryMessenger::Reply reply) {
        const auto call = MethodCodec::decodeMethodCall(message);
        if (!call) {
            reply(MethodCodec::encodeErrorEnvelope(
                QStringLiteral("bad_message"), QStringLiteral("could not decode the call"), {}));
            return;
        }
        // True when a session was still running (one that ended by itself needs no cancel).
        const auto stopActive = [&] {
            if (!activeSink_)
                return false;
            // The old flag value tells a running session from one that endOfStream() already
            // finished, for which the result is false.
            const bool wasActive = activeSink_->active.exchange(false);
            activeSink_.reset();
            return wasActive;
        };
        if (call->method == QLatin1String("listen")) {
            // A second listen replaces the first session, as a fresh subscription.
            if (stopActive() && shared->onCancel)
                shared->onCancel(Value());
            EventSink sink;
            sink.state_ = std::make_shared<EventSink::State>();
            sink.state_->messenger = messenger_;
            sink.state_->channel = name_;
            activeSink_ = sink.state_;
            // The session is already active and recorded here, so events sent from inside onListen
            // go out, ahead of the reply to the listen call.
            const auto refused = shared->onListen(call->arguments, sink);
            if (refused) {
                // Refusing switches off copies of the sink the handler may have kept. onCancel is
                // not run, as the session was not accepted.
                stopActive();
                reply(MethodCodec::encodeReply(*refused));
                return;
            }
            reply(MethodCodec::encodeSuccessEnvelope(Value()));
        } else if (call->method == QLatin1String("cancel")) {
            // A cancel that arrives after the stream ended by itself also lands here and gets the
            // error, without running onCancel.
            if (!stopActive()) {
                reply(MethodCodec::encodeErrorEnvelope(
                    QStringLiteral("error"), QStringLiteral("No active stream to cancel"), {}));
                return;
            }
            // The session is inactive by now, so anything onCancel sends through the sink is
            // dropped.
            if (shared->onCancel)
                shared->onCancel(call->arguments);
            reply(MethodCodec::encodeSuccessEnvelope(Value()));
        } else {
            reply({});
        }
    });
}

void EventChannel::listen(const Value& arguments, Listener listener,
                          std::function<void(const MethodReply&)> onListenReply) {
    if (!messenger_)
        return;
    listening_ = true;
    // Registered before the call goes out, because the other end may send events while it is still
    // handling "listen", and they would find no handler here.
    messenger_->setMessageHandler(
        name_, [this, listener = std::move(listener)](const QByteArray& message,
                                                      BinaryMessenger::Reply reply) {
            reply({});
            // An envelope has at least its tag byte, so an empty message cannot be mistaken for an
            // event.
            if (message.isEmpty()) {
                listening_ = false;
                if (messenger_)
                    messenger_->setMessageHandler(name_, {});
                // Runs after the handler is removed, so onDone may call listen() again without
                // losing the new handler. The messenger runs a copy of this lambda, which keeps
                // the listener valid after the removal.
                if (listener.onDone)
                    listener.onDone();
                return;
            }
            const MethodReply event = MethodCodec::decodeEnvelope(message);
            if (event.isSuccess()) {
                if (listener.onEvent)
                    listener.onEvent(event.value);
            } else if (listener.onError) {
                // An envelope that cannot be decoded arrives here too, with the code
                // "decode_error".
                listener.onError(event.errorCode, event.errorMessage, event.errorDetails);
            }
        });
    ownsHandler_ = true;
    MethodChannel::invokeOn(messenger_, name_, QStringLiteral("listen"), arguments,
                            std::move(onListenReply));
}

void EventChannel::cancel(const Value& arguments) {
    // After the end of the stream listening_ is false, so no cancel is sent that the other end
    // would answer with an error.
    if (!messenger_ || !listening_)
        return;
    listening_ = false;
    // Removed before the call is sent, so events still on their way find no handler and are
    // dropped.
    messenger_->setMessageHandler(name_, {});
    MethodChannel::invokeOn(messenger_, name_, QStringLiteral("cancel"), arguments, {});
}

} // namespace tarvo::engine
