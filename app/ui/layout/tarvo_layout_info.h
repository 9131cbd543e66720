#pragma once

#include <QMetaType>
#include <QSizeF>
#include <limits>

class QWidget;

namespace tarvo {

enum class TarvoLayoutClass { compact, medium, expanded };

// `foldCover`: the small outer screen of a foldable, or a folded posture; `foldInner`: unfolded.
enum class TarvoSurfaceMode { flat, foldCover, foldInner };

// How the screens should lay out a window of this size.
struct TarvoLayoutInfo {
    static constexpr qreal kUnbounded = std::numeric_limits<qreal>::infinity();

    TarvoLayoutClass layoutClass = TarvoLayoutClass::compact;
    TarvoSurfaceMode surfaceMode = TarvoSurfaceMode::flat;
    QSizeF size;
    qreal shortestSide = 0;
    bool landscape = false;

    // `hasFold`: the display reports a hinge or a fold (never on this desktop).
    static TarvoLayoutInfo compute(const QSizeF& size, bool hasFold = false);
    // The info of the window `widget` lives in.
    static TarvoLayoutInfo of(const QWidget* widget);

    bool prefersSplit() const;
    // Logical pixels; kUnbounded when a column may take the whole width.
    qreal contentMaxWidth() const;

    // What dependants compare on: any change of class, mode or exact size.
    bool operator==(const TarvoLayoutInfo& other) const {
        return layoutClass == other.layoutClass && surfaceMode == other.surfaceMode &&
               size == other.size;
    }
    bool operator!=(const TarvoLayoutInfo& other) const { return !(*this == other); }
};

} // namespace tarvo

Q_DECLARE_METATYPE(tarvo::TarvoLayoutInfo)
