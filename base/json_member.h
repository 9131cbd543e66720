#pragma once

#include <QFlags>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

// How the app and the host read members of outside JSON: one set of rules, so two parsers never
// disagree about what a member holds.
namespace tarvo {

// Which values besides strings have a text form for a caller.
enum class JsonText {
    numbers = 0x1,    // whole numbers with all their digits, others in their shortest form
    booleans = 0x2,   // "true", "false"
    structures = 0x4, // arrays and objects as compact JSON
};
Q_DECLARE_FLAGS(JsonTexts, JsonText)
Q_DECLARE_OPERATORS_FOR_FLAGS(JsonTexts)

// A value's text: a string as it is; a number, boolean or structure when `also` names it; none
// for null, absent and anything else.
std::optional<QString> jsonText(const QJsonValue& value, JsonTexts also = {});

// A member that must be a string when present: false for any other type, which spoils the whole
// object; absent or null leave `out` as it was. `Out` is a QString or an optional one.
template <typename Out> bool readJsonText(const QJsonObject& json, const QString& key, Out& out) {
    const QJsonValue v = json.value(key);
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

// The same for a number taken as a whole number (a fraction is cut); one past what qint64 holds
// is as wrong as a text.
bool readJsonInteger(const QJsonObject& json, const QString& key, qint64& out);

} // namespace tarvo
