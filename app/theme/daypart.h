#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

namespace tarvo {

enum class DaypartId { morning, midday, afternoon, night };

// `auto_` follows the clock; every other value pins the day part of the same name.
enum class DaypartPreference { auto_, morning, midday, afternoon, night };

struct DaypartMeta {
    QString label;
    QString shortLabel;
    QString hours;
    QString mood;
};

inline constexpr std::array<DaypartPreference, 5> kDaypartPreferences{
    DaypartPreference::auto_, DaypartPreference::morning, DaypartPreference::midday,
    DaypartPreference::afternoon, DaypartPreference::night};

// Only the hour counts: 10:59 is still morning.
DaypartId daypartForHour(int hour);

// A pinned preference gives its own day part; `auto_` the day part of `now` (or of this moment).
DaypartId resolveDaypart(DaypartPreference preference,
                         const std::optional<QDateTime>& now = std::nullopt);

// Made at each call, so the texts are in the language installed by then.
DaypartMeta daypartMeta(DaypartId id);

// The stored form: "auto", "morning", "midday", "afternoon", "night".
QString preferenceName(DaypartPreference preference);

// Anything but an exact pinned name (including "auto", a missing value or "Night") is `auto_`.
DaypartPreference preferenceFromName(const std::optional<QString>& stored);

} // namespace tarvo
