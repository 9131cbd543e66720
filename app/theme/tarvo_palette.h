#pragma once

#include "theme/daypart.h"

#include <QColor>
#include <QRgb>
#include <QString>

namespace tarvo {

enum class TarvoBrightness { light, dark };

// The colours of one day part. The four palettes are shared constants, compared by identity.
struct TarvoPalette {
    TarvoBrightness brightness;
    QRgb canvas;
    QRgb surface;
    QRgb surfaceRaised;
    QRgb ink;
    QRgb inkMuted;
    QRgb inkFaint;
    QRgb hairline;
    QRgb accent;
    QRgb accentSoft;
    QRgb glowPrimary;
    QRgb glowSecondary;
    QRgb markTop;
    QRgb markLeft;
    QRgb markRight;
    QRgb markPoint;
    QRgb markSheen;

    bool isDark() const { return brightness == TarvoBrightness::dark; }

    static const TarvoPalette& morning();
    static const TarvoPalette& midday();
    static const TarvoPalette& afternoon();
    static const TarvoPalette& night();
    static const TarvoPalette& of(DaypartId id);
};

// `rgba` with its alpha replaced by `opacity` (0..1): "ink at 18 %".
QColor withOpacity(QRgb rgba, double opacity);

// A colour as a style-sheet value, alpha kept: "rgba(r, g, b, a)".
QString cssColor(const QColor& c);

// The colour of a palette field as a QColor.
inline QColor color(QRgb rgba) {
    return QColor::fromRgba(rgba);
}

} // namespace tarvo
