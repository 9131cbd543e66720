#include "theme/contrast.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(const QColor& c) {
    const QColor rgb = c.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor composite(const QColor& top, const QColor& below) {
    const double alpha = top.alphaF();
    const auto mix = [alpha](double over, double under) {
        return over * alpha + under * (1.0 - alpha);
    };
    return QColor::fromRgbF(float(mix(top.redF(), below.redF())),
                            float(mix(top.greenF(), below.greenF())),
                            float(mix(top.blueF(), below.blueF())));
}

} // namespace tarvo
