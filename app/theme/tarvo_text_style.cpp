/*
 * Defines the size, weight, spacing, line height and colour of each text role and attaches roles
 * to widgets. A widget carries its role as a property for the style sheet to match, while its
 * letter spacing goes straight into the font.
 */
#include "theme/tarvo_text_style.h"

#include <QVariant>
#include <QWidget>

namespace tarvo {

// Overwrites family, size, weight and spacing; other traits of base, such as italic, stay. A QFont
// holds neither lineHeight nor color, so callers apply those themselves.
QFont TarvoTextStyle::font(const QFont& base) const {
    QFont f = base;
    f.setFamilies(tarvoFontFamilies());
    f.setPixelSize(pixelSize);
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

TarvoTextStyle textStyle(TarvoTextRole role, const TarvoPalette& p) {
    switch (role) {
    case TarvoTextRole::headlineLarge:
        return {32, 600, -0.6, 1.15, color(p.ink)};
    case TarvoTextRole::headlineSmall:
        return {24, 600, -0.4, 1.2, color(p.ink)};
    case TarvoTextRole::titleLarge:
        return {18, 600, -0.2, 0, color(p.ink)};
    case TarvoTextRole::titleMedium:
        return {15, 600, 0, 0, color(p.ink)};
    case TarvoTextRole::bodyLarge:
        return {16, 400, 0, 1.45, color(p.ink)};
    case TarvoTextRole::bodyMedium:
        return {14, 400, 0, 1.45, color(p.inkMuted)};
    case TarvoTextRole::bodySmall:
        return {12, 400, 0, 1.4, color(p.inkFaint)};
    case TarvoTextRole::labelLarge:
        // Shares the final return, which also answers for a value outside the enum.
        break;
    }
    return {14, 600, 0.1, 0, color(p.ink)};
}

QStringList tarvoFontFamilies() {
    return {QStringLiteral("Inter"), QStringLiteral("Noto Sans"), QStringLiteral("Cantarell"),
            QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")};
}

// Both the widget property and the sheet's selectors take their text from here, so the two stay
// matched.
QString textRoleName(TarvoTextRole role) {
    switch (role) {
    case TarvoTextRole::headlineLarge:
        return QStringLiteral("headlineLarge");
    case TarvoTextRole::headlineSmall:
        return QStringLiteral("headlineSmall");
    case TarvoTextRole::titleLarge:
        return QStringLiteral("titleLarge");
    case TarvoTextRole::titleMedium:
        return QStringLiteral("titleMedium");
    case TarvoTextRole::bodyLarge:
        return QStringLiteral("bodyLarge");
    case TarvoTextRole::bodyMedium:
        return QStringLiteral("bodyMedium");
    case TarvoTextRole::bodySmall:
        return QStringLiteral("bodySmall");
    case TarvoTextRole::labelLarge:
        break;
    }
    return QStringLiteral("labelLarge");
}

void setTextRole(QWidget* widget, TarvoTextRole role) {
    if (!widget)
        return;
    widget->setProperty("tarvoText", textRoleName(role));
    // Starts from the widget's present font so that only the spacing changes. Any palette would do
    // in the lookup: just the colour depends on it.
    QFont f = widget->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing,
                       textStyle(role, TarvoPalette::midday()).letterSpacing);
    widget->setFont(f);
}

} // namespace tarvo
