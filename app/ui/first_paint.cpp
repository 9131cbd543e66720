#include "ui/first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tarvo {

namespace {

class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget* widget, std::function<void()> then)
        : QObject(widget)
        , then_(std::move(then)) {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            watched->removeEventFilter(this);
            // The backing store is flushed after the paint events of this round.
            QTimer::singleShot(0, this, [this] {
                then_();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> then_;
    bool seen_ = false;
};

} // namespace

void afterFirstPaint(QWidget* widget, std::function<void()> then) {
    if (widget && then)
        new FirstPaintWatch(widget, std::move(then));
}

} // namespace tarvo
