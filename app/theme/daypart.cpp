/*
 * Turns an hour or a saved choice into one of four day parts, and supplies their texts and stored
 * names. A pinned preference never looks at the clock; only `auto_` goes through daypartForHour.
 * The hour limits stand twice, as numbers in daypartForHour and as text in daypartMeta, so a
 * change to one must be made in the other.
 */
#include "theme/daypart.h"

#include <QCoreApplication>

namespace tarvo {

DaypartId daypartForHour(int hour) {
    if (hour >= 5 && hour <= 10)
        return DaypartId::morning;
    if (hour >= 11 && hour <= 14)
        return DaypartId::midday;
    if (hour >= 15 && hour <= 19)
        return DaypartId::afternoon;
    // Night is what remains on both sides of midnight: 20 to 23 and 0 to 4. The -1 that QTime
    // gives for an invalid time also lands here.
    return DaypartId::night;
}

DaypartId resolveDaypart(DaypartPreference preference, const std::optional<QDateTime>& now) {
    switch (preference) {
    case DaypartPreference::morning:
        return DaypartId::morning;
    case DaypartPreference::midday:
        return DaypartId::midday;
    case DaypartPreference::afternoon:
        return DaypartId::afternoon;
    case DaypartPreference::night:
        return DaypartId::night;
    case DaypartPreference::auto_:
        break;
    }
    // The limits are in wall-clock hours, so a time given in UTC is converted first: 18:30 UTC in
    // a zone two hours ahead is 20:30, which is night, not afternoon.
    const QDateTime local = (now ? *now : QDateTime::currentDateTime()).toLocalTime();
    return daypartForHour(local.time().hour());
}

DaypartMeta daypartMeta(DaypartId id) {
    // The id is the index into this array, so the entries must keep the order of the DaypartId
    // enumerators.
    const std::array<DaypartMeta, 4> metas{{
        {QCoreApplication::translate("tarvo::Daypart", "Morning"),
         QCoreApplication::translate("tarvo::Daypart", "AM"), QStringLiteral("5:00 – 11:00"),
         QCoreApplication::translate("tarvo::Daypart",
                                     "Clear light, soft contrast — ease into the day.")},
        {QCoreApplication::translate("tarvo::Daypart", "Midday"),
         QCoreApplication::translate("tarvo::Daypart", "Noon"), QStringLiteral("11:00 – 15:00"),
         QCoreApplication::translate("tarvo::Daypart",
                                     "Peak clarity — cool light, crisp structure.")},
        {QCoreApplication::translate("tarvo::Daypart", "Afternoon"),
         QCoreApplication::translate("tarvo::Daypart", "PM"), QStringLiteral("15:00 – 20:00"),
         QCoreApplication::translate("tarvo::Daypart",
                                     "Golden hour warmth as the day slopes down.")},
        {QCoreApplication::translate("tarvo::Daypart", "Night"),
         QCoreApplication::translate("tarvo::Daypart", "Eve"), QStringLiteral("20:00 – 5:00"),
         QCoreApplication::translate("tarvo::Daypart", "Low-luminance navy — easy on the eyes.")},
    }};
    return metas[static_cast<std::size_t>(id)];
}

QString preferenceName(DaypartPreference preference) {
    switch (preference) {
    case DaypartPreference::morning:
        return QStringLiteral("morning");
    case DaypartPreference::midday:
        return QStringLiteral("midday");
    case DaypartPreference::afternoon:
        return QStringLiteral("afternoon");
    case DaypartPreference::night:
        return QStringLiteral("night");
    case DaypartPreference::auto_:
        break;
    }
    return QStringLiteral("auto");
}

DaypartPreference preferenceFromName(const std::optional<QString>& stored) {
    if (!stored)
        return DaypartPreference::auto_;
    for (const DaypartPreference p : kDaypartPreferences) {
        // Compared with the very strings preferenceName writes, so renaming one there makes values
        // already stored read as `auto_`.
        if (p != DaypartPreference::auto_ && *stored == preferenceName(p))
            return p;
    }
    return DaypartPreference::auto_;
}

} // namespace tarvo
