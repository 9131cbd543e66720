/*
 * Reports the window's size in device pixels and, by filtering the window's events, signals when
 * it may have changed.
 */
#include "window_metrics.h"

#include <QEvent>

namespace tarvo {

WindowMetrics::WindowMetrics(QWidget* window, QObject* parent)
    : MorvenaWindowMetrics(parent)
    , window_(window) {
    if (window_)
        window_->installEventFilter(this);
}

std::optional<MorvenaViewport> WindowMetrics::viewport() const {
    if (!window_)
        return std::nullopt;
    // Qt sizes are logical: a width of 1280 at ratio 1.5 is reported as 1920.
    const double ratio = window_->devicePixelRatioF();
    return MorvenaViewport{window_->width() * ratio, window_->height() * ratio, ratio};
}

bool WindowMetrics::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Resize:
        // Moving to another screen can change the ratio without any resize.
        case QEvent::ScreenChangeInternal:
            Q_EMIT changed();
            break;
        default:
            break;
        }
    }
    return MorvenaWindowMetrics::eventFilter(watched, event);
}

} // namespace tarvo
