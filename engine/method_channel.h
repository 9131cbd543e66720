#pragma once

#include "binary_messenger.h"
#include "method_codec.h"

#include <coroutine>
#include <functional>
#include <memory>

namespace tarvo::engine {

// The answer to one incoming method call. Copies share one answer: the first call wins, later
// ones are ignored. Dropping every copy unanswered answers "not implemented".
class MethodResult {
public:
    explicit MethodResult(BinaryMessenger::Reply reply);
    void success(const Value& value = {}) const;
    void error(const QString& code, const QString& message = {}, const Value& details = {}) const;
    void notImplemented() const;
    void reply(const MethodReply& reply) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

// A named channel of method calls on one end of the bus.
class MethodChannel {
public:
    using CallHandler = std::function<void(const MethodCall& call, MethodResult result)>;
    using ReplyHandler = std::function<void(const MethodReply& reply)>;

    MethodChannel(BinaryMessenger* messenger, QString name);
    ~MethodChannel();
    MethodChannel(const MethodChannel&) = delete;
    MethodChannel& operator=(const MethodChannel&) = delete;

    const QString& name() const { return name_; }
    // An empty handler unregisters the channel; calls then answer "not implemented".
    void setMethodCallHandler(CallHandler handler);
    void invokeMethod(const QString& method, const Value& arguments = {},
                      ReplyHandler onReply = {}) const;
    static void invokeOn(BinaryMessenger* messenger, const QString& channel, const QString& method,
                         const Value& arguments, ReplyHandler onReply);

    // `MethodReply r = co_await channel.call("m", args);` The reply arrives on the UI thread.
    struct CallAwaiter {
        const MethodChannel* channel;
        QString method;
        Value arguments;
        MethodReply reply;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            channel->invokeMethod(method, arguments, [this, handle](const MethodReply& r) {
                reply = r;
                handle.resume();
            });
        }
        MethodReply await_resume() { return std::move(reply); }
    };
    CallAwaiter call(const QString& method, const Value& arguments = {}) const {
        return CallAwaiter{this, method, arguments, {}};
    }

private:
    QPointer<BinaryMessenger> messenger_;
    QString name_;
    bool ownsHandler_ = false;
};

} // namespace tarvo::engine
