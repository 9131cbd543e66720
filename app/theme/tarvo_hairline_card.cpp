/*
 * Paints a clickable card whose look follows selection, hover, press and keyboard focus. The event
 * handlers change small state flags and request a repaint; paintEvent turns those flags and the
 * current palette into colours, so no colour is stored. A left press and Enter or Space both call
 * ripple, whose animation feeds its progress back into painting. A mouse click is reported on
 * release, a key click on the key press itself.
 */
#include "theme/tarvo_hairline_card.h"

#include "theme/accessible_controls.h"
#include "theme/daypart_controller.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <cmath>

namespace tarvo {

// The row and the animation have the card as parent, so Qt deletes them with it.
TarvoHairlineCard::TarvoHairlineCard(DaypartController* controller, QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , row_(new QHBoxLayout(this))
    , rippleAnimation_(new QVariantAnimation(this)) {
    row_->setContentsMargins(18, 16, 18, 16);
    row_->setSpacing(14);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    useAccessibleControls();

    rippleAnimation_->setDuration(420);
    rippleAnimation_->setStartValue(0.0);
    rippleAnimation_->setEndValue(1.0);
    // Fast at first, slow at the end: halfway through the duration the value is already 1 - 0.5^3
    // = 0.875.
    rippleAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(rippleAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        rippleProgress_ = v.toReal();
        update();
    });
    // Back to 0 so that paintEvent skips the ripple; left at 1 it would draw a fully transparent
    // circle on each repaint.
    connect(rippleAnimation_, &QVariantAnimation::finished, this, [this] {
        rippleProgress_ = 0;
        update();
    });
    // Colours are looked up while painting, so a new look needs a repaint and nothing else.
    if (controller)
        connect(controller, &DaypartController::lookChanged, this,
                qOverload<>(&TarvoHairlineCard::update));
}

void TarvoHairlineCard::setPadding(const QMargins& padding) {
    row_->setContentsMargins(padding);
}

void TarvoHairlineCard::setSelected(bool selected) {
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

QColor TarvoHairlineCard::fillColor() const {
    const TarvoPalette& p = tarvoPalette(controller_);
    return selected_ ? withOpacity(p.accent, 0.08) : color(p.surface);
}

QColor TarvoHairlineCard::borderColor() const {
    const TarvoPalette& p = tarvoPalette(controller_);
    return selected_ ? withOpacity(p.accent, 0.45) : color(p.hairline);
}

void TarvoHairlineCard::paintEvent(QPaintEvent*) {
    if (width() < 2 || height() < 2)
        return;
    const TarvoPalette& p = tarvoPalette(controller_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The border is drawn inside the edge: half a pixel in on every side.
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(outline, kRadius, kRadius);

    painter.fillPath(shape, fillColor());
    // The ripple circle grows past the card, so it is clipped to the rounded shape. The clip ends
    // at restore(), before the border: half of the pen's width lies outside the path and would be
    // cut off.
    painter.save();
    painter.setClipPath(shape);
    // Pressed wins over hovered, so the two tints never add up.
    if (pressed_)
        painter.fillPath(shape, withOpacity(p.ink, 0.06));
    else if (hovered_)
        painter.fillPath(shape, withOpacity(p.ink, 0.035));
    if (rippleProgress_ > 0) {
        // The diagonal is the longest distance inside the card, so a ripple from a corner still
        // reaches the opposite one: 120 x 50 gives 130.
        const qreal reach = std::hypot(width(), height());
        QColor wave = withOpacity(p.ink, 0.08 * (1 - rippleProgress_));
        painter.setPen(Qt::NoPen);
        painter.setBrush(wave);
        painter.drawEllipse(rippleOrigin_, reach * rippleProgress_, reach * rippleProgress_);
    }
    painter.restore();

    // Only keyboard focus shows a ring; a click already shows where the user is.
    const bool focusRing = keyboardFocus_ && hasFocus();
    painter.setPen(focusRing ? QPen(color(p.accent), 2) : QPen(borderColor(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

void TarvoHairlineCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // No update() here: the ticks of the ripple animation repaint the card.
    pressed_ = true;
    ripple(event->position());
}

void TarvoHairlineCard::mouseReleaseEvent(QMouseEvent* event) {
    // leaveEvent clears pressed_ too, and a release that finds it false emits nothing.
    if (event->button() != Qt::LeftButton || !pressed_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pressed_ = false;
    update();
    // Released outside the card: the press is abandoned, as with any button.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void TarvoHairlineCard::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Holding the key down clicks once. The repeats are still consumed here and do not reach
        // the base class.
        if (!event->isAutoRepeat()) {
            ripple(QRectF(rect()).center());
            Q_EMIT clicked();
        }
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TarvoHairlineCard::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void TarvoHairlineCard::leaveEvent(QEvent* event) {
    hovered_ = false;
    pressed_ = false;
    update();
    QWidget::leaveEvent(event);
}

void TarvoHairlineCard::focusInEvent(QFocusEvent* event) {
    // Any other reason, a mouse click or window activation among them, leaves the flag false.
    keyboardFocus_ = event->reason() == Qt::TabFocusReason ||
                     event->reason() == Qt::BacktabFocusReason ||
                     event->reason() == Qt::ShortcutFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void TarvoHairlineCard::focusOutEvent(QFocusEvent* event) {
    keyboardFocus_ = false;
    update();
    QWidget::focusOutEvent(event);
}

void TarvoHairlineCard::ripple(QPointF origin) {
    rippleOrigin_ = origin;
    // start() does nothing on a running animation, so it is stopped first; a second press then
    // restarts the ripple from its new origin.
    rippleAnimation_->stop();
    rippleAnimation_->start();
}

} // namespace tarvo
