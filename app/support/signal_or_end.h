#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <coroutine>
#include <memory>
#include <utility>

namespace tarvo {

// `bool emitted = co_await SignalOrEnd(object, &T::signal);` waits for the signal or for the
// object's destruction, whichever comes first (true for the signal). The wake-up is queued on the
// application, not on the object: an object that deletes itself right after emitting (a widget
// closed with WA_DeleteOnClose) would otherwise drop a wake-up queued on it and leave the
// coroutine suspended for good.
template <typename T, typename Signal> class SignalOrEnd {
public:
    SignalOrEnd(T* object, Signal signal)
        : object_(object)
        , signal_(signal) {}

    bool await_ready() const noexcept { return !object_; }

    void await_suspend(std::coroutine_handle<> handle) {
        const std::shared_ptr<State> state = state_;
        auto wake = [state, handle](bool emitted) {
            if (std::exchange(state->woken, true))
                return;
            QObject::disconnect(state->onSignal);
            QObject::disconnect(state->onEnd);
            state->emitted = emitted;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
        };
        state->onSignal = QObject::connect(
            object_.data(), signal_, object_.data(), [wake] { wake(true); }, Qt::DirectConnection);
        state->onEnd = QObject::connect(
            object_.data(), &QObject::destroyed, object_.data(), [wake] { wake(false); },
            Qt::DirectConnection);
    }

    bool await_resume() const noexcept { return state_->emitted; }

private:
    struct State {
        bool woken = false;
        bool emitted = false;
        QMetaObject::Connection onSignal;
        QMetaObject::Connection onEnd;
    };

    QPointer<T> object_;
    Signal signal_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace tarvo
