#pragma once

#include <QColor>
#include <QIcon>

namespace tarvo {

// The app's line icons, drawn rather than taken from an icon theme a desktop may not have.
enum class TarvoIconKind {
    lock,
    workspaces,
    chevronRight,
    bell,
    bellActive,
    moreVertical,
    swap,
    signIn,
    conversation,
    building,
    flask,
    globe,
    refresh,
    check,
    sparkle,
    back,
    settings
};

QIcon tarvoIcon(TarvoIconKind kind, const QColor& color, int size = 20);

} // namespace tarvo
