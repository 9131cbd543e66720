/*
 * Draws line icons with QPainter from coordinates on a small grid. tarvoIcon() prepares a
 * transparent pixmap for each of two device pixel ratios, scales the painter from the grid to the
 * asked size and sets pen and brush; draw() then adds the shapes of one kind. The shapes take
 * colour and stroke from the painter, so one set of coordinates serves different sizes and
 * colours.
 */
#include "tarvo_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace tarvo {

namespace {

// Expects a painter already scaled to the grid, with its pen set and no brush. The switch has no
// default, so a compiler that warns about unhandled enum values points out a kind without a
// drawing; such a kind would come out blank.
void draw(QPainter& p, TarvoIconKind kind) {
    // A 24 x 24 design grid.
    switch (kind) {
    case TarvoIconKind::lock:
        p.drawRoundedRect(QRectF(5, 10.5, 14, 10), 2, 2);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. 0
        // to 180 * 16 is the upper half of the ellipse; its ends at y = 9 are carried down to the
        // body at 10.5 by the two lines.
        p.drawArc(QRectF(8, 4, 8, 10), 0, 180 * 16);
        p.drawLine(QPointF(8, 9), QPointF(8, 10.5));
        p.drawLine(QPointF(16, 9), QPointF(16, 10.5));
        break;
    case TarvoIconKind::workspaces:
        // i % 2 picks the column and i / 2 the row: i = 3 puts a square at (13, 13).
        for (int i = 0; i < 4; ++i)
            p.drawRoundedRect(QRectF(4 + (i % 2) * 9, 4 + (i / 2) * 9, 7, 7), 1.5, 1.5);
        break;
    case TarvoIconKind::chevronRight:
        p.drawPolyline(QPolygonF({QPointF(9, 5), QPointF(16, 12), QPointF(9, 19)}));
        break;
    case TarvoIconKind::back:
        p.drawPolyline(QPolygonF({QPointF(15, 5), QPointF(8, 12), QPointF(15, 19)}));
        break;
    case TarvoIconKind::settings: {
        // A cog: eight teeth round a ring, a hole in the middle.
        QPainterPath cog;
        // Even steps are teeth at radius 8.5, odd steps the gaps at 6.5, each spanning 22.5
        // degrees. The offset centres the first tooth on the x axis, from -11.25 to 11.25 degrees.
        // Joining one step's end to the next step's start at the other radius draws the side of a
        // tooth.
        for (int i = 0; i < 16; ++i) {
            const qreal angle = (i * 22.5 - 11.25) * M_PI / 180;
            const qreal radius = (i % 2 == 0) ? 8.5 : 6.5;
            const QPointF at(12 + radius * std::cos(angle), 12 + radius * std::sin(angle));
            const qreal next = ((i + 1) * 22.5 - 11.25) * M_PI / 180;
            const QPointF to(12 + radius * std::cos(next), 12 + radius * std::sin(next));
            if (i == 0)
                cog.moveTo(at);
            else
                cog.lineTo(at);
            cog.lineTo(to);
        }
        cog.closeSubpath();
        p.drawPath(cog);
        p.drawEllipse(QPointF(12, 12), 2.8, 2.8);
        break;
    }
    case TarvoIconKind::bell:
    case TarvoIconKind::bellActive: {
        QPainterPath bell;
        bell.moveTo(6, 17);
        bell.lineTo(6, 11);
        bell.cubicTo(6, 7, 8.5, 4.5, 12, 4.5);
        bell.cubicTo(15.5, 4.5, 18, 7, 18, 11);
        bell.lineTo(18, 17);
        bell.closeSubpath();
        p.drawPath(bell);
        p.drawLine(QPointF(4.5, 17), QPointF(19.5, 17));
        // Starts at 180 degrees and sweeps 180 more through the bottom, so the half ellipse hangs
        // under the rim.
        p.drawArc(QRectF(10, 17, 4, 3.5), 180 * 16, 180 * 16);
        if (kind == TarvoIconKind::bellActive) {
            // The two arcs mirror each other about x = 12: the upper left of one ellipse, the
            // upper right of the other.
            p.drawArc(QRectF(1.5, 5, 5, 9), 100 * 16, 80 * 16);
            p.drawArc(QRectF(17.5, 5, 5, 9), 0, 80 * 16);
        }
        break;
    }
    case TarvoIconKind::moreVertical: {
        // The dots are filled with the pen's colour; save and restore keep that brush from
        // reaching later drawing.
        p.save();
        p.setBrush(p.pen().color());
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(12, 6 + i * 6), 1.3, 1.3);
        p.restore();
        break;
    }
    case TarvoIconKind::swap:
        p.drawLine(QPointF(5, 8), QPointF(19, 8));
        p.drawPolyline(QPolygonF({QPointF(15, 4), QPointF(19, 8), QPointF(15, 12)}));
        p.drawLine(QPointF(19, 16), QPointF(5, 16));
        p.drawPolyline(QPolygonF({QPointF(9, 12), QPointF(5, 16), QPointF(9, 20)}));
        break;
    case TarvoIconKind::signIn:
        p.drawPolyline(
            QPolygonF({QPointF(13, 4), QPointF(19, 4), QPointF(19, 20), QPointF(13, 20)}));
        p.drawLine(QPointF(4, 12), QPointF(14, 12));
        p.drawPolyline(QPolygonF({QPointF(10, 8), QPointF(14, 12), QPointF(10, 16)}));
        break;
    case TarvoIconKind::conversation: {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(4, 5, 16, 11), 3, 3);
        p.drawPath(bubble);
        p.drawPolyline(QPolygonF({QPointF(8, 16), QPointF(7, 20), QPointF(12, 16)}));
        break;
    }
    case TarvoIconKind::building:
        p.drawRect(QRectF(6, 4, 12, 16));
        // Three rows of two windows; the last one starts at (13, 14.1) and ends at y = 15.9, clear
        // of the door at 17.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c)
                p.drawRect(QRectF(8.5 + c * 4.5, 6.5 + r * 3.8, 2, 1.8));
        p.drawRect(QRectF(10.5, 17, 3, 3));
        break;
    case TarvoIconKind::flask: {
        QPainterPath flask;
        flask.moveTo(10, 4);
        flask.lineTo(10, 10);
        flask.lineTo(5, 19);
        flask.lineTo(19, 19);
        flask.lineTo(14, 10);
        flask.lineTo(14, 4);
        p.drawPath(flask);
        p.drawLine(QPointF(8.5, 4), QPointF(15.5, 4));
        p.drawLine(QPointF(7.5, 15), QPointF(16.5, 15));
        break;
    }
    case TarvoIconKind::globe:
        p.drawEllipse(QRectF(4, 4, 16, 16));
        p.drawEllipse(QRectF(8.5, 4, 7, 16));
        p.drawLine(QPointF(4, 12), QPointF(20, 12));
        break;
    case TarvoIconKind::refresh:
        // Runs from 30 to 330 degrees, leaving a gap of 60 on the right; the arrow head's corner
        // sits by the start of the arc.
        p.drawArc(QRectF(5, 5, 14, 14), 30 * 16, 300 * 16);
        p.drawPolyline(QPolygonF({QPointF(18.5, 4.5), QPointF(18.5, 8.8), QPointF(14.2, 8.8)}));
        break;
    case TarvoIconKind::check:
        p.drawEllipse(QRectF(4, 4, 16, 16));
        p.drawPolyline(QPolygonF({QPointF(8.5, 12), QPointF(11, 14.5), QPointF(15.5, 9.5)}));
        break;
    case TarvoIconKind::sparkle: {
        QPainterPath star;
        star.moveTo(12, 3);
        // Control points one unit from the centre on each axis pull the sides inward and leave
        // four thin points.
        star.quadTo(13, 11, 21, 12);
        star.quadTo(13, 13, 12, 21);
        star.quadTo(11, 13, 3, 12);
        star.quadTo(11, 11, 12, 3);
        p.drawPath(star);
        break;
    }
    }
}

} // namespace

QIcon tarvoIcon(TarvoIconKind kind, const QColor& color, int size) {
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(size, size) * ratio);
        // Set before the painter opens, so that it works in logical units: at size 20 the pixmaps
        // are 20 and 40 pixels wide, yet both are drawn as 20.
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // At size 20 the factor is about 0.83, which also thins the 1.7 pen to about 1.4.
        p.scale(size / 24.0, size / 24.0);
        p.setPen(QPen(color, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        draw(p, kind);
        // The painter has to let go of the pixmap before the icon takes it.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace tarvo
