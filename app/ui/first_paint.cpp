#include "ui/first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tarvo {

namespace {

class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget* widget, std::function<void()> then, int atMostMs)
        : QObject(widget)
        , then_(std::move(then)) {
        widget->installEventFilter(this);
        if (atMostMs >= 0)
            QTimer::singleShot(atMostMs, this, [this] { run(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            watched->removeEventFilter(this);
            // The backing store is flushed after the paint events of this round.
            QTimer::singleShot(0, this, [this] { run(); });
        }
        return false;
    }

private:
    void run() {
        if (ran_)
            return;
        ran_ = true;
        if (auto* widget = qobject_cast<QWidget*>(parent()))
            widget->removeEventFilter(this);
        then_();
        deleteLater();
    }

    std::function<void()> then_;
    bool seen_ = false;
    bool ran_ = false;
};

} // namespace

void afterFirstPaint(QWidget* widget, std::function<void()> then, int atMostMs) {
    if (widget && then)
        new FirstPaintWatch(widget, std::move(then), atMostMs);
}

} // namespace tarvo
