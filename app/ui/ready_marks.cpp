#include "ready_marks.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>

namespace tarvo {

namespace {

// Waits for the first paint; the mark goes out from the event loop after it, once the backing
// store has been flushed.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget* widget, const char* what)
        : QObject(widget)
        , what_(what) {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                printReadyMark(what_);
                deleteLater();
            });
        }
        return false;
    }

private:
    const char* what_;
    bool seen_ = false;
};

} // namespace

bool readyMarksWanted() {
    return qEnvironmentVariableIsSet("TARVO_READY_MARKS");
}

void printReadyMark(const char* what) {
    if (!readyMarksWanted())
        return;
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    std::fprintf(stderr, "tarvo-ready %s %lld\n", what, static_cast<long long>(now.count()));
    std::fflush(stderr);
}

void markWhenPainted(QWidget* widget, const char* what) {
    if (widget && readyMarksWanted())
        new FirstPaintWatch(widget, what);
}

} // namespace tarvo
