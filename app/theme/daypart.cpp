#include "theme/daypart.h"

namespace tarvo {

DaypartId daypartForHour(int hour) {
    if (hour >= 5 && hour <= 10)
        return DaypartId::morning;
    if (hour >= 11 && hour <= 14)
        return DaypartId::midday;
    if (hour >= 15 && hour <= 19)
        return DaypartId::afternoon;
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
    const QDateTime local = (now ? *now : QDateTime::currentDateTime()).toLocalTime();
    return daypartForHour(local.time().hour());
}

const DaypartMeta& daypartMeta(DaypartId id) {
    static const std::array<DaypartMeta, 4> metas{{
        {QStringLiteral("Morning"), QStringLiteral("AM"), QStringLiteral("5:00 – 11:00"),
         QStringLiteral("Clear light, soft contrast — ease into the day.")},
        {QStringLiteral("Midday"), QStringLiteral("Noon"), QStringLiteral("11:00 – 15:00"),
         QStringLiteral("Peak clarity — cool light, crisp structure.")},
        {QStringLiteral("Afternoon"), QStringLiteral("PM"), QStringLiteral("15:00 – 20:00"),
         QStringLiteral("Golden hour warmth as the day slopes down.")},
        {QStringLiteral("Night"), QStringLiteral("Eve"), QStringLiteral("20:00 – 5:00"),
         QStringLiteral("Low-luminance navy — easy on the eyes.")},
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
        if (p != DaypartPreference::auto_ && *stored == preferenceName(p))
            return p;
    }
    return DaypartPreference::auto_;
}

} // namespace tarvo
