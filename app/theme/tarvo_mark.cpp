/*
 * Draws a figure of filled polygons scaled to a fixed square widget. The static paint does all the
 * drawing from a painter, a square and a palette, so it also works without a widget; paintEvent
 * passes in the widget's own. The palette is looked up at each paint, and its address is kept so
 * that a look change can be compared with what is on screen.
 */
#include "theme/tarvo_mark.h"

#include "theme/daypart_controller.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <initializer_list>

namespace tarvo {

namespace {

// The colour is a pointer to a palette field, so one static table serves every palette.
struct Facet {
    QRgb TarvoPalette::*colour;
    std::initializer_list<QPointF> corners;
};

} // namespace

// A negative side becomes 0, which gives an empty widget.
TarvoMark::TarvoMark(int side, DaypartController* controller, QWidget* parent)
    : QWidget(parent)
    , side_(std::max(0, side))
    , controller_(controller) {
    setFixedSize(side_, side_);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("TARVO"));
    if (controller)
        connect(controller, &DaypartController::lookChanged, this, &TarvoMark::onDaypartChanged);
}

void TarvoMark::setMarkPalette(const TarvoPalette* palette) {
    // Only the pointer is kept, so the palette must outlive its use here. Null goes back to the
    // controller's.
    fixed_ = palette;
    onDaypartChanged();
}

const TarvoPalette& TarvoMark::markPalette() const {
    return fixed_ ? *fixed_ : tarvoPalette(controller_);
}

QPointF TarvoMark::toSquare(QPointF design, qreal side) {
    // Design 0..18 maps to 5..59 of 64, a margin of 5 on both sides. At side 64, (2, 14.5) lands
    // on (11, 48.5).
    return {(5 + 3 * design.x()) * side / 64, (5 + 3 * design.y()) * side / 64};
}

void TarvoMark::paint(QPainter& painter, const QRectF& square, const TarvoPalette& palette) {
    const qreal side = std::min(square.width(), square.height());
    // Written this way round so that a NaN side is rejected too.
    if (!(side > 0))
        return;
    // Drawn in table order: the sheen has to follow the top facet it lies on.
    static const Facet facets[] = {
        {&TarvoPalette::markLeft, {{2, 14.5}, {2, 3.5}, {7.5, 9}}},
        {&TarvoPalette::markTop, {{2, 3.5}, {16, 3.5}, {9, 10.5}}},
        {&TarvoPalette::markRight, {{16, 3.5}, {16, 14.5}, {9, 10.5}}},
        {&TarvoPalette::markSheen, {{3.2, 4.4}, {12.2, 4.4}, {9.1, 8}, {3.9, 5.1}}},
        {&TarvoPalette::markPoint, {{8.65, 9.55}, {9.35, 9.55}, {9.12, 10.65}, {8.88, 10.65}}},
    };
    // Centres the figure: a 100 x 60 area gives side 60 and a left offset of 20.
    const QPointF origin =
        square.topLeft() + QPointF((square.width() - side) / 2, (square.height() - side) / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const Facet& facet : facets) {
        QPolygonF polygon;
        for (const QPointF& corner : facet.corners)
            polygon << origin + toSquare(corner, side);
        painter.setBrush(color(palette.*facet.colour));
        painter.drawPolygon(polygon);
    }
    painter.restore();
}

void TarvoMark::paintEvent(QPaintEvent*) {
    const TarvoPalette& palette = markPalette();
    painted_ = &palette;
    QPainter painter(this);
    paint(painter, rect(), palette);
}

void TarvoMark::onDaypartChanged() {
    // The palettes are shared constants: the same object means nothing to repaint.
    if (&markPalette() != painted_)
        update();
}

} // namespace tarvo
