/*
 * Converts the appearance preference and the colour scheme to and from their stored names, and
 * works out the look that follows from them. effectiveScheme() settles preference against system,
 * and daypartForScheme() fits a day part to a scheme.
 */
#include "theme/appearance.h"

namespace tarvo {

using platform::ColorScheme;

QString appearanceName(AppearancePreference preference) {
    switch (preference) {
    case AppearancePreference::light:
        return QStringLiteral("light");
    case AppearancePreference::dark:
        return QStringLiteral("dark");
    case AppearancePreference::followSystem:
        break;
    }
    return QStringLiteral("system");
}

// An absent or unknown name means followSystem, so "system" needs no test of its own. The match is
// case-sensitive: "Dark" is not dark.
AppearancePreference appearanceFromName(const std::optional<QString>& stored) {
    if (stored == QStringLiteral("light"))
        return AppearancePreference::light;
    if (stored == QStringLiteral("dark"))
        return AppearancePreference::dark;
    return AppearancePreference::followSystem;
}

QString schemeName(ColorScheme scheme) {
    switch (scheme) {
    case ColorScheme::light:
        return QStringLiteral("light");
    case ColorScheme::dark:
        return QStringLiteral("dark");
    case ColorScheme::noPreference:
        break;
    }
    return QStringLiteral("none");
}

ColorScheme schemeFromName(const std::optional<QString>& stored) {
    if (stored == QStringLiteral("light"))
        return ColorScheme::light;
    if (stored == QStringLiteral("dark"))
        return ColorScheme::dark;
    return ColorScheme::noPreference;
}

// An explicit preference wins, so dark over a light system gives dark; followSystem passes the
// system's scheme on, even noPreference.
ColorScheme effectiveScheme(AppearancePreference preference, ColorScheme system) {
    switch (preference) {
    case AppearancePreference::light:
        return ColorScheme::light;
    case AppearancePreference::dark:
        return ColorScheme::dark;
    case AppearancePreference::followSystem:
        break;
    }
    return system;
}

DaypartId daypartForScheme(DaypartId daypart, ColorScheme scheme) {
    switch (scheme) {
    case ColorScheme::dark:
        return DaypartId::night;
    case ColorScheme::light:
        // Only night clashes with a light scheme, so it becomes afternoon and other day parts
        // stay.
        return daypart == DaypartId::night ? DaypartId::afternoon : daypart;
    case ColorScheme::noPreference:
        break;
    }
    return daypart;
}

} // namespace tarvo
