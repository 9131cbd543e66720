#include "ui/first_paint.h"

#include "base/clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace tarvo {

namespace {

class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget* widget, std::function<void()> then, int atMostMs, const Clock* clock)
        : QObject(widget)
        , widget_(widget)
        , then_(std::move(then)) {
        // An opaque child covering the widget is painted in its place, and a page may get its
        // children later: every paint in the application is looked at until the first one
        // inside the widget.
        QCoreApplication::instance()->installEventFilter(this);
        if (atMostMs >= 0) {
            const Clock fallbackClock;
            fallback_ = (clock ? clock : &fallbackClock)->createTimer();
            fallback_->start(atMostMs, false, [this] { run(); });
        }
    }

    ~FirstPaintWatch() override {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || seen_ || !watched->isWidgetType())
            return false;
        auto* painted = static_cast<QWidget*>(watched);
        if (!widget_ || (painted != widget_ && !widget_->isAncestorOf(painted)))
            return false;
        seen_ = true;
        QCoreApplication::instance()->removeEventFilter(this);
        // The backing store is flushed after the paint events of this round.
        QTimer::singleShot(0, this, [this] { run(); });
        return false;
    }

private:
    void run() {
        if (ran_)
            return;
        ran_ = true;
        QCoreApplication::instance()->removeEventFilter(this);
        if (fallback_)
            fallback_->stop();
        // The work may delete the widget, and this watch with it.
        const auto then = std::move(then_);
        deleteLater();
        then();
    }

    QPointer<QWidget> widget_;
    std::function<void()> then_;
    std::unique_ptr<Timer> fallback_;
    bool seen_ = false;
    bool ran_ = false;
};

} // namespace

void afterFirstPaint(QWidget* widget, std::function<void()> then, int atMostMs,
                     const Clock* clock) {
    if (widget && then)
        new FirstPaintWatch(widget, std::move(then), atMostMs, clock);
}

} // namespace tarvo
