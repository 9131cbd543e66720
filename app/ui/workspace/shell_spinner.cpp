#include "shell_spinner.h"

#include <QPainter>

namespace tarvo {

ShellSpinner::ShellSpinner(int side, QColor color, QWidget* parent, int delayMs, Pace pace)
    : QWidget(parent)
    , side_(side)
    , color_(std::move(color))
    , pace_(pace) {
    setFixedSize(side, side);
    // While it is on screen something is under way: a screenshot of the demo waits for it.
    setProperty("tarvoBusy", true);
    // Twelve frames a second, one turn a second. Over a web view every frame redraws the whole
    // window, which at 60 frames starved the page load it stands for.
    timer_.setInterval(83);
    connect(&timer_, &QTimer::timeout, this, [this] { advance(); });
    delay_.setSingleShot(true);
    delay_.setInterval(delayMs);
    connect(&delay_, &QTimer::timeout, this, [this] {
        appeared_ = true;
        update();
        if (pace_ == Pace::byItself)
            timer_.start();
    });
}

void ShellSpinner::advance() {
    if (!appeared_)
        return;
    angle_ = (angle_ + 30) % 360;
    update();
}

void ShellSpinner::paintEvent(QPaintEvent*) {
    if (!appeared_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = qMax(2.0, side_ / 10.0);
    QPen pen(color_, stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QRectF box = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    painter.drawArc(box, -angle_ * 16, 270 * 16);
}

void ShellSpinner::showEvent(QShowEvent*) {
    appeared_ = false;
    delay_.start();
}

void ShellSpinner::hideEvent(QHideEvent*) {
    appeared_ = false;
    delay_.stop();
    timer_.stop();
}

} // namespace tarvo
