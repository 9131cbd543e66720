/*
 * Fills an area with the canvas colour and lays two radial glows over it. The static paint() works
 * on whatever painter and palette it is given; the widget calls it with its controller's palette
 * and repaints when the look changes. A single child fills the widget through a layout without
 * margins.
 */
#include "theme/tarvo_atmosphere.h"

#include "theme/daypart_controller.h"

#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>
#include <algorithm>

namespace tarvo {

namespace {

struct Glow {
    QPointF alignment; // -1 left/top edge, +1 right/bottom edge
    qreal radius;      // share of the shorter side
    QRgb TarvoPalette::*colour;
};

void paintGlow(QPainter& painter, const QRectF& area, const Glow& glow, const TarvoPalette& p) {
    // Alignment runs from the centre to the edges. In an 800 by 600 area at the origin, (-0.85,
    // -1.05) gives x = 400 - 340 = 60 and y = 300 - 315 = -15, just above the top edge; a radius
    // of 1.15 is 690 px.
    const QPointF centre(area.center().x() + glow.alignment.x() * area.width() / 2,
                         area.center().y() + glow.alignment.y() * area.height() / 2);
    const qreal radius = glow.radius * std::min(area.width(), area.height());
    QRadialGradient gradient(centre, radius);
    gradient.setColorAt(0, color(p.*glow.colour));
    // Fading to a transparent canvas rather than transparent black keeps the edge clean.
    gradient.setColorAt(1, withOpacity(p.canvas, 0));
    // Beyond its radius the gradient repeats its last colour, which is transparent, so filling the
    // whole area leaves the rest untouched.
    painter.fillRect(area, gradient);
}

} // namespace

TarvoAtmosphere::TarvoAtmosphere(DaypartController* controller, QWidget* parent)
    : QWidget(parent)
    , controller_(controller) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (controller)
        connect(controller, &DaypartController::lookChanged, this,
                qOverload<>(&TarvoAtmosphere::update));
}

void TarvoAtmosphere::setChild(QWidget* child) {
    if (child_ == child)
        return;
    // Deleting a widget also takes it out of the layout. child_ is a QPointer, so a child already
    // destroyed elsewhere reads as null here.
    delete child_;
    child_ = child;
    if (child)
        layout()->addWidget(child);
}

void TarvoAtmosphere::paint(QPainter& painter, const QRectF& area, const TarvoPalette& palette) {
    if (area.isEmpty())
        return;
    static const Glow glows[] = {
        {{-0.85, -1.05}, 1.15, &TarvoPalette::glowPrimary},
        {{0.95, -0.85}, 1.0, &TarvoPalette::glowSecondary},
    };
    painter.fillRect(area, color(palette.canvas));
    for (const Glow& glow : glows)
        paintGlow(painter, area, glow, palette);
}

void TarvoAtmosphere::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, rect(), tarvoPalette(controller_));
}

} // namespace tarvo
