#pragma once

#include "theme/tarvo_palette.h"

#include <QFont>
#include <QPalette>
#include <QString>

class QWidget;

namespace tarvo {

// The error colour of every day part.
inline constexpr QRgb kTarvoError = 0xFFDC4C3E;

// The app theme of one palette: a QPalette for the standard widgets, the base font, and a style
// sheet for what a palette cannot say (radii, hairline borders, button kinds, text roles).
struct TarvoTheme {
    const TarvoPalette* source = nullptr;
    QPalette palette;
    QFont font;
    QString styleSheet;

    bool isDark() const { return source && source->isDark(); }
};

// Built from scratch for each palette; nothing is cached.
TarvoTheme buildTarvoTheme(const TarvoPalette& palette);

// Applies the theme to `root` and everything below it.
void applyTarvoTheme(QWidget* root, const TarvoTheme& theme);

// Kinds of push buttons the style sheet knows; a plain button is outlined.
enum class TarvoButtonKind { filled, outlined, text };
void setButtonKind(QWidget* button, TarvoButtonKind kind);

} // namespace tarvo
