/*
 * Converts engine values to Qt JSON values and back, calling itself for the items of lists and
 * maps. Both directions build a new tree and leave the input unchanged. The one choice to make is
 * on the way back, where a JSON number has to become either an integer or a double.
 */
#include "json_value.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tarvo::host {

using engine::Value;

QJsonValue toJson(const Value& value) {
    switch (value.type()) {
    case Value::Type::Null:
        return QJsonValue::Null;
    case Value::Type::Bool:
        return value.toBool();
    case Value::Type::Int:
        return value.toInt();
    case Value::Type::Double:
        return value.toDouble();
    case Value::Type::String:
        return value.toString();
    case Value::Type::List: {
        QJsonArray array;
        for (const Value& item : value.toList())
            array.append(toJson(item));
        return array;
    }
    case Value::Type::Map: {
        QJsonObject object;
        const auto& map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.insert(it.key(), toJson(it.value()));
        return object;
    }
    }
    return QJsonValue::Null;
}

Value fromJson(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    // toInteger() gives 0 for a number that is not whole, so the comparison tells them apart: 3.0
    // gives 3 and becomes an Int, while 2.5 gives 0 and stays a Double.
    case QJsonValue::Double: {
        const double d = value.toDouble();
        const qint64 i = value.toInteger();
        return double(i) == d ? Value(i) : Value(d);
    }
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        Value::List list;
        for (const QJsonValue& item : value.toArray())
            list.append(fromJson(item));
        return list;
    }
    case QJsonValue::Object: {
        Value::Map map;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), fromJson(it.value()));
        return map;
    }
    // JSON null and undefined both end up as a default-constructed Value.
    default:
        return {};
    }
}

} // namespace tarvo::host
