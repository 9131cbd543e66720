#pragma once

#include "theme/tarvo_palette.h"

#include <QColor>
#include <QFont>

class QWidget;

namespace tarvo {

enum class TarvoTextRole {
    headlineLarge,
    headlineSmall,
    titleLarge,
    titleMedium,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
};

// One text style of the theme. Sizes are logical pixels; a line height of 0 means the font's own.
struct TarvoTextStyle {
    int pixelSize = 14;
    int weight = 400;
    qreal letterSpacing = 0;
    qreal lineHeight = 0;
    QColor color;

    QFont font(const QFont& base = QFont()) const;
};

TarvoTextStyle textStyle(TarvoTextRole role, const TarvoPalette& palette);

// The role's name as the "tarvoText" property of a widget carries it: "headlineLarge", ...
QString textRoleName(TarvoTextRole role);

inline constexpr TarvoTextRole kTextRoles[] = {
    TarvoTextRole::headlineLarge, TarvoTextRole::headlineSmall, TarvoTextRole::titleLarge,
    TarvoTextRole::titleMedium,   TarvoTextRole::bodyLarge,     TarvoTextRole::bodyMedium,
    TarvoTextRole::bodySmall,     TarvoTextRole::labelLarge,
};

// The families tried in order; the first one installed wins.
QStringList tarvoFontFamilies();

// Marks a label (or any text widget) with a role: the theme's style sheet colours and sizes it
// and the font gets the role's letter spacing, which style sheets cannot express.
void setTextRole(QWidget* widget, TarvoTextRole role);

} // namespace tarvo
