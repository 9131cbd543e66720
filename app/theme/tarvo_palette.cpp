/*
 * Holds the four fixed colour sets and hands them out by reference, with helpers that turn a
 * colour into a translucent QColor or style-sheet text. Each accessor returns the same object
 * every time, which is what makes comparing palettes by address work.
 */
#include "theme/tarvo_palette.h"

#include <algorithm>

namespace tarvo {

namespace {

// Values are 0xAARRGGBB in the field order of TarvoPalette. The hairline 0x1A3C3028 is the ink
// with alpha 26 of 255, about 10 %. Two swapped lines still compile, so check the order when
// editing.
const TarvoPalette kMorning{
    TarvoBrightness::light,
    0xFFFBF4EA,
    0xFFFDF8F2,
    0xFFFFFCF8,
    0xFF3C3028,
    0xFF655951,
    0xFF6F635B,
    0x1A3C3028,
    0xFFA84820,
    0xFFE08A5A,
    0x73F0C8A8,
    0x59F0DCA0,
    0xFF382E26,
    0x6B52463C,
    0x94322820,
    0xFFD35A28,
    0x29FFFFFF,
};

const TarvoPalette kMidday{
    TarvoBrightness::light,
    0xFFF3F7F9,
    0xFFFFFFFF,
    0xFFF7FBFC,
    0xFF243040,
    0xFF555E6C,
    0xFF5D6979,
    0x17243040,
    0xFF137184,
    0xFF5BB8C8,
    0x66A8DCEC,
    0x4DB8E8E0,
    0xFF111827,
    0x59111827,
    0x8C111827,
    0xFF1A9BB5,
    0x1FFFFFFF,
};

const TarvoPalette kAfternoon{
    TarvoBrightness::light,
    0xFFF7EEDC,
    0xFFFBF6EA,
    0xFFFDF8EE,
    0xFF3A2C1E,
    0xFF645545,
    0xFF6D5F50,
    0x1C3A2C1E,
    0xFF964F15,
    0xFFD4924A,
    0x6BE8C090,
    0x47E8C8A0,
    0xFF362818,
    0x66503C28,
    0x992E2014,
    0xFFC86A1C,
    0x26FFF8E8,
};

// The one dark set: light ink on dark surfaces.
const TarvoPalette kNight{
    TarvoBrightness::dark,
    0xFF101825,
    0xFF172033,
    0xFF1E2B44,
    0xFFE8EEF6,
    0xFF9AABC0,
    0xFF8594A6,
    0x1FE8EEF6,
    0xFF7AA6E8,
    0xFF5A84C4,
    0x6B2A3D68,
    0x521E3258,
    0xFFE4EAF4,
    0x73A8B8D0,
    0x9EC4D0E0,
    0xFF7AA6E8,
    0x1FF4F8FC,
};

} // namespace

const TarvoPalette& TarvoPalette::morning() {
    return kMorning;
}
const TarvoPalette& TarvoPalette::midday() {
    return kMidday;
}
const TarvoPalette& TarvoPalette::afternoon() {
    return kAfternoon;
}
const TarvoPalette& TarvoPalette::night() {
    return kNight;
}

const TarvoPalette& TarvoPalette::of(DaypartId id) {
    switch (id) {
    case DaypartId::morning:
        return kMorning;
    case DaypartId::midday:
        return kMidday;
    case DaypartId::afternoon:
        return kAfternoon;
    // Night shares the final return, which also catches a value outside the enum.
    case DaypartId::night:
        break;
    }
    return kNight;
}

QColor withOpacity(QRgb rgba, double opacity) {
    QColor c = QColor::fromRgba(rgba);
    // Replaces the alpha packed in the value rather than multiplying it; out-of-range opacities
    // are clamped.
    c.setAlphaF(std::clamp(opacity, 0.0, 1.0));
    return c;
}

QString cssColor(const QColor& c) {
    // Alpha is written as 0..255 like the other channels: opacity 0.08 becomes 20.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

} // namespace tarvo
