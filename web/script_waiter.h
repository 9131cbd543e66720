#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace tarvo {

// One pending script answer. The coroutine awaiting it owns it, never the view that started the
// script, so the view may go first. It must outlive its own "finished": the awaited signal wakes
// the coroutine through a queued call on this object, which its deletion would drop.
class ScriptWaiter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isDone() const { return done_; }
    std::optional<QString> result() const { return result_; }

    // The first answer counts; later ones (a late reply after a time-out) are ignored.
    void finish(std::optional<QString> result) {
        if (done_)
            return;
        done_ = true;
        result_ = std::move(result);
        Q_EMIT finished();
    }

Q_SIGNALS:
    void finished();

private:
    bool done_ = false;
    std::optional<QString> result_;
};

} // namespace tarvo
