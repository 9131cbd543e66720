/*
 * Turns a window's physical size into the logical size, orientation and device class sent with
 * device events. sameViewportAs compares sizes with the rounding toProperties applies, so a
 * difference too small to show in the event does not count as a change.
 */
#include "morvena_device_context.h"

#include "morvena_config.h"

#include <cmath>

namespace tarvo {

MorvenaDeviceContext MorvenaDeviceContext::capture(const std::optional<MorvenaViewport>& viewport) {
    MorvenaDeviceContext c;
    // A ratio of zero or less would spoil the divisions; such a viewport is treated like a missing
    // one and keeps the defaults.
    if (viewport && viewport->devicePixelRatio > 0) {
        c.devicePixelRatio = viewport->devicePixelRatio;
        c.width = viewport->physicalWidth / viewport->devicePixelRatio;
        c.height = viewport->physicalHeight / viewport->devicePixelRatio;
    }
    c.orientation = c.width >= c.height ? QStringLiteral("landscape") : QStringLiteral("portrait");
    const double longer = std::max(c.width, c.height);
    const double shorter = std::min(c.width, c.height);
    // The 1 avoids dividing by zero: 0 by 0 gives aspect 0 and "desktop". 1200 by 600 gives
    // exactly 2.0 with a shorter side of 600, so "foldable"; 1920 by 1080 gives about 1.78, so
    // "desktop".
    const double aspect = longer / (shorter == 0 ? 1 : shorter);
    c.deviceClass =
        aspect >= 2.0 && shorter >= 500 ? QStringLiteral("foldable") : QStringLiteral("desktop");
    return c;
}

QJsonObject MorvenaDeviceContext::toProperties() const {
    return QJsonObject{{QStringLiteral("orientation"), orientation},
                       {QStringLiteral("viewport_width"), qint64(std::round(width))},
                       {QStringLiteral("viewport_height"), qint64(std::round(height))},
                       {QStringLiteral("device_pixel_ratio"), devicePixelRatio},
                       {QStringLiteral("platform"), platform},
                       {QStringLiteral("device_class"), deviceClass},
                       {QStringLiteral("is_premium_device"), false},
                       {QStringLiteral("source"), morvenaToolkit}};
}

bool MorvenaDeviceContext::sameViewportAs(const MorvenaDeviceContext& other) const {
    return orientation == other.orientation && std::round(width) == std::round(other.width) &&
           std::round(height) == std::round(other.height) &&
           devicePixelRatio == other.devicePixelRatio && deviceClass == other.deviceClass;
}

} // namespace tarvo
