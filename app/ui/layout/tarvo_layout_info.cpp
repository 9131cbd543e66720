#include "ui/layout/tarvo_layout_info.h"

#include <QWidget>
#include <algorithm>

namespace tarvo {

namespace {

TarvoSurfaceMode surfaceFor(const QSizeF& size, qreal shortest, bool hasFold) {
    if (!hasFold)
        return TarvoSurfaceMode::flat;
    if (size.width() < 420 || shortest < 400 || size.width() < 600)
        return TarvoSurfaceMode::foldCover;
    return TarvoSurfaceMode::foldInner;
}

TarvoLayoutClass classFor(const QSizeF& size, qreal shortest, TarvoSurfaceMode mode) {
    if (mode == TarvoSurfaceMode::foldCover)
        return TarvoLayoutClass::compact;
    if (shortest < 600)
        return size.width() >= 700 ? TarvoLayoutClass::medium : TarvoLayoutClass::compact;
    if (shortest < 800)
        return TarvoLayoutClass::medium;
    return TarvoLayoutClass::expanded;
}

} // namespace

TarvoLayoutInfo TarvoLayoutInfo::compute(const QSizeF& size, bool hasFold) {
    TarvoLayoutInfo info;
    info.size = size;
    info.shortestSide = std::min(size.width(), size.height());
    info.landscape = size.width() > size.height();
    info.surfaceMode = surfaceFor(size, info.shortestSide, hasFold);
    info.layoutClass = classFor(size, info.shortestSide, info.surfaceMode);
    return info;
}

TarvoLayoutInfo TarvoLayoutInfo::of(const QWidget* widget) {
    if (!widget)
        return compute(QSizeF());
    return compute(QSizeF(widget->window()->size()));
}

bool TarvoLayoutInfo::prefersSplit() const {
    const qreal width = size.width();
    if (surfaceMode == TarvoSurfaceMode::foldCover)
        return false;
    if (surfaceMode == TarvoSurfaceMode::foldInner && width >= 700)
        return true;
    if (layoutClass == TarvoLayoutClass::expanded && landscape && width >= 840)
        return true;
    if ((layoutClass == TarvoLayoutClass::expanded || layoutClass == TarvoLayoutClass::medium) &&
        width >= 720 && shortestSide >= 600)
        return true;
    return false;
}

qreal TarvoLayoutInfo::contentMaxWidth() const {
    switch (layoutClass) {
    case TarvoLayoutClass::expanded:
        return prefersSplit() ? kUnbounded : 1100;
    case TarvoLayoutClass::medium:
        return 720;
    case TarvoLayoutClass::compact:
        break;
    }
    return surfaceMode == TarvoSurfaceMode::foldCover ? 420 : 560;
}

} // namespace tarvo
