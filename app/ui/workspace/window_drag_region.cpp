/*
 * Hands a left press to the window manager, which then moves the whole window.
 */
#include "window_drag_region.h"

#include <QMouseEvent>
#include <QWindow>

namespace tarvo {

WindowDragRegion::WindowDragRegion(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("tarvo.shell.dragRegion"));
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::OpenHandCursor);
}

void WindowDragRegion::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // windowHandle() is null until the top-level widget has a native window.
    if (QWidget* top = window(); top && top->windowHandle())
        top->windowHandle()->startSystemMove();
    event->accept();
}

} // namespace tarvo
