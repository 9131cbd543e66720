/*
 * Reads JSON values leniently as text or integers. jsonText converts what the caller's flags
 * allow, while readJsonInteger fills an output and reports whether the member was acceptable.
 */
#include "base/json_member.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QVariant>

namespace tarvo {

// Strings pass under any flags, even empty ones; null and missing values give none under any
// flags.
std::optional<QString> jsonText(const QJsonValue& value, JsonTexts also) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        if (!also.testFlag(JsonText::numbers))
            return std::nullopt;
        // Qt keeps integral numbers as 64-bit integers: 1234567, not 1.23457e+06.
        if (value.toVariant().typeId() == QMetaType::LongLong)
            return QString::number(value.toInteger());
        // The shortest digits that read back as the same double: 0.1 stays "0.1".
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Bool:
        if (!also.testFlag(JsonText::booleans))
            return std::nullopt;
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        if (!also.testFlag(JsonText::structures))
            return std::nullopt;
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        if (!also.testFlag(JsonText::structures))
            return std::nullopt;
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return std::nullopt;
}

bool readJsonInteger(const QJsonObject& json, const QString& key, qint64& out) {
    const QJsonValue v = json.value(key);
    // A missing or null member is a success that leaves `out` alone, so the caller sets its
    // default beforehand.
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    // Negated so that NaN fails as well. The bounds lie just inside the qint64 range, beyond which
    // the cast below would be undefined.
    if (!(d >= -9.2e18 && d <= 9.2e18))
        return false;
    // The cast drops a fraction toward zero: 3.9 gives 3 and -3.9 gives -3.
    out = qint64(d);
    return true;
}

} // namespace tarvo
