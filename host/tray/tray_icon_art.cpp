#include "tray_icon_art.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace tarvo::host {

namespace {

// The program carries no SVG renderer; these are the facets of packaging/tarvo.svg on its 64-unit
// grid (after its translate(6.4 6.4) scale(0.8)).
struct Facet {
    QRgb colour;
    double opacity;
    QList<QPointF> points;
};

const Facet kFacets[] = {
    {0xFFA8B8D0, 0.45, {{11, 48.5}, {11, 15.5}, {27.5, 32}}},
    {0xFFE4EAF4, 1.0, {{11, 15.5}, {53, 15.5}, {32, 36.5}}},
    {0xFFC4D0E0, 0.62, {{53, 15.5}, {53, 48.5}, {32, 36.5}}},
    {0xFFF4F8FC, 0.12, {{14.6, 18.2}, {41.6, 18.2}, {32.3, 29}, {16.7, 20.3}}},
    {0xFF7AA6E8, 1.0, {{30.95, 33.65}, {33.05, 33.65}, {32.36, 36.95}, {31.64, 36.95}}},
};

constexpr QRgb kBackground = 0xFF0C0C0E;
constexpr QRgb kBadge = 0xFFDC4C3E;

// Three characters do not read below 32 px: small icons stop at "9+".
QString badgeText(int count, int side) {
    const int most = side < 32 ? 9 : 99;
    return count > most ? QString::number(most) + u'+' : QString::number(count);
}

} // namespace

QImage trayIconImage(int side, int count) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (side <= 0)
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double unit = side / 64.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kBackground));
    painter.drawRoundedRect(QRectF(0, 0, side, side), 14 * unit, 14 * unit);
    painter.save();
    painter.scale(unit, unit);
    painter.translate(6.4, 6.4);
    painter.scale(0.8, 0.8);
    for (const Facet& facet : kFacets) {
        QColor colour = QColor::fromRgba(facet.colour);
        colour.setAlphaF(float(facet.opacity));
        painter.setBrush(colour);
        painter.drawPolygon(QPolygonF(facet.points));
    }
    painter.restore();

    if (count <= 0)
        return image;
    // A round badge (a pill for more digits) over the top right, large enough to read at 16 px.
    const QString text = badgeText(count, side);
    const double height = side * 0.56;
    const double width = text.size() == 1 ? height : height * (0.5 + 0.32 * text.size());
    const QRectF badge(side - qMin(width, double(side)), 0, qMin(width, double(side)), height);
    painter.setBrush(QColor::fromRgba(kBadge));
    painter.drawRoundedRect(badge, height / 2, height / 2);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(qMax(6, int(height * (text.size() > 2 ? 0.52 : 0.72))));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, text);
    return image;
}

QIcon trayIcon(int count) {
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(trayIconImage(side, count)));
    return icon;
}

} // namespace tarvo::host
