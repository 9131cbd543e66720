#pragma once

#include <QJsonObject>
#include <QString>

namespace tarvo {

// A member that must be a text when present: false for any other type; absent or null leaves
// `out` as it was. `Out` is a QString or an optional one.
template <typename Out> bool readJsonText(const QJsonObject& json, const QString& key, Out& out) {
    const QJsonValue v = json.value(key);
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

} // namespace tarvo
