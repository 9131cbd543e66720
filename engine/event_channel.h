#pragma once

#include "binary_messenger.h"
#include "method_codec.h"

#include <functional>
#include <memory>
#include <optional>

namespace tarvo::engine {

// Sends events of one listen session to the other end. Safe to copy and to call from any
// thread; once the stream is cancelled or ended, further events are dropped.
class EventSink {
public:
    void success(const Value& event) const;
    void error(const QString& code, const QString& message = {}, const Value& details = {}) const;
    void endOfStream() const;
    bool isActive() const;

private:
    friend class EventChannel;
    struct State;
    std::shared_ptr<State> state_;
};

// A named stream of events. The host end sets a stream handler; the App end listens.
// On the wire: "listen" and "cancel" are method calls on the channel; events travel back on the
// same name as success or error envelopes; an empty message ends the stream.
class EventChannel {
public:
    struct StreamHandler {
        // Answer an error reply to refuse the listen; nullopt accepts it.
        std::function<std::optional<MethodReply>(const Value& arguments, EventSink sink)> onListen;
        std::function<void(const Value& arguments)> onCancel;
    };
    struct Listener {
        std::function<void(const Value& event)> onEvent;
        std::function<void(const QString& code, const QString& message, const Value& details)>
            onError;
        std::function<void()> onDone;
    };

    EventChannel(BinaryMessenger* messenger, QString name);
    ~EventChannel();
    EventChannel(const EventChannel&) = delete;
    EventChannel& operator=(const EventChannel&) = delete;

    const QString& name() const { return name_; }

    // Host end.
    void setStreamHandler(StreamHandler handler);
    // The common host end: one listener at a time, whose sink stays in `*sink` until it cancels;
    // `onListen`, if any, runs after each accepted listen.
    static StreamHandler keepingSink(std::optional<EventSink>* sink,
                                     std::function<void()> onListen = {});

    // App end: subscribe with arguments; the reply to the listen call reaches onListenReply.
    void listen(const Value& arguments, Listener listener,
                std::function<void(const MethodReply&)> onListenReply = {});
    void cancel(const Value& arguments = {});
    bool isListening() const { return listening_; }

private:
    QPointer<BinaryMessenger> messenger_;
    QString name_;
    bool ownsHandler_ = false;
    bool listening_ = false;
    std::shared_ptr<EventSink::State> activeSink_;
};

} // namespace tarvo::engine
