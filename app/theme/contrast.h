#pragma once

#include <QColor>

namespace tarvo {

// WCAG 2 relative luminance of an opaque colour (0 black .. 1 white).
double relativeLuminance(const QColor& c);
// WCAG 2 contrast ratio of two opaque colours, 1 .. 21, the same either way round.
double contrastRatio(const QColor& a, const QColor& b);
// `top` (with its alpha) painted over the opaque `below`.
QColor composite(const QColor& top, const QColor& below);

// What text needs against its background: 4.5:1, or 3:1 for large text; non-text marks such as
// a focus indicator need 3:1.
inline constexpr double minimumTextContrast = 4.5;
inline constexpr double minimumLargeTextContrast = 3.0;
inline constexpr double minimumIndicatorContrast = 3.0;

} // namespace tarvo
