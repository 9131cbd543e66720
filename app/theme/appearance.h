#pragma once

#include "platform/appearance/color_scheme_watcher.h"
#include "theme/daypart.h"

#include <QString>
#include <optional>

namespace tarvo {

// The user's choice of light or dark for the native screens.
enum class AppearancePreference { followSystem, light, dark };

// The stored form: "system", "light", "dark"; anything else follows the system.
QString appearanceName(AppearancePreference preference);
AppearancePreference appearanceFromName(const std::optional<QString>& stored);
platform::ColorScheme schemeFromName(const std::optional<QString>& stored);
QString schemeName(platform::ColorScheme scheme);

// The scheme the screens follow: the user's choice, else the desktop's.
platform::ColorScheme effectiveScheme(AppearancePreference preference,
                                      platform::ColorScheme system);

// The day part whose palette the screens paint with. Dark takes the night palette; light keeps
// the day part's own, and at night (whose palette is dark) the last light one of the day, the
// afternoon's; no preference leaves the day part as it is.
DaypartId daypartForScheme(DaypartId daypart, platform::ColorScheme scheme);

} // namespace tarvo
