/*
 * Reads, compares and prints a tagged value whose type_ says which field counts. Reading a list or
 * map from another type gives an empty one, while the lenient readers convert between numbers and
 * text and otherwise return the caller's fallback. Lists and maps hold further values, so
 * comparing and printing them recurses.
 */
#include "value.h"

#include <QStringList>
#include <cmath>
#include <limits>

namespace tarvo::engine {

const Value::List& Value::toList() const {
    // The result is a reference, so the empty list must outlive the call; a temporary would
    // dangle.
    static const List empty;
    return isList() ? list_ : empty;
}

const Value::Map& Value::toMap() const {
    static const Map empty;
    return isMap() ? map_ : empty;
}

Value Value::operator[](const QString& key) const {
    if (!isMap())
        return {};
    return map_.value(key);
}

namespace {

// Out of range is undefined for a plain cast: a limit of 1e300 means "as many as there are".
qint64 saturatingInt(double d) {
    constexpr double limit = 9223372036854775808.0; // 2^63
    // The largest qint64, 2^63 - 1, has no exact double, so 2^63 itself must already saturate.
    // -2^63 does fit, hence the strict comparison below.
    if (d >= limit)
        return std::numeric_limits<qint64>::max();
    if (d < -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);
}

} // namespace

qint64 Value::asInt(qint64 fallback) const {
    switch (type_) {
    case Type::Int:
        return int_;
    case Type::Double:
        return std::isfinite(double_) ? saturatingInt(double_) : fallback;
    case Type::String: {
        bool ok = false;
        const QString trimmed = string_.trimmed();
        // Whole numbers are parsed as integers first, because a double would turn
        // "9007199254740993" into ...992. Text such as "2.9" fails here and is truncated to 2
        // through the double path.
        const qint64 v = trimmed.toLongLong(&ok);
        if (ok)
            return v;
        const double d = trimmed.toDouble(&ok);
        return ok && std::isfinite(d) ? saturatingInt(d) : fallback;
    }
    default:
        return fallback;
    }
}

double Value::asDouble(double fallback) const {
    switch (type_) {
    case Type::Int:
        return static_cast<double>(int_);
    case Type::Double:
        return double_;
    case Type::String: {
        bool ok = false;
        // Unlike asInt, this lets infinity and NaN through.
        const double d = string_.trimmed().toDouble(&ok);
        return ok ? d : fallback;
    }
    default:
        return fallback;
    }
}

QString Value::asString(const QString& fallback) const {
    switch (type_) {
    case Type::String:
        return string_;
    case Type::Int:
        return QString::number(int_);
    case Type::Double:
        return QString::number(double_);
    default:
        return fallback;
    }
}

bool Value::operator==(const Value& other) const {
    // No conversion between types: the integer 1 equals neither the double 1.0 nor true.
    if (type_ != other.type_)
        return false;
    switch (type_) {
    case Type::Null:
        return true;
    case Type::Bool:
    case Type::Int:
        return int_ == other.int_;
    case Type::Double:
        // NaN counts as equal to NaN here, so a value holding it still equals itself.
        return double_ == other.double_ || (std::isnan(double_) && std::isnan(other.double_));
    case Type::String:
        return string_ == other.string_;
    case Type::List:
        return list_ == other.list_;
    case Type::Map:
        return map_ == other.map_;
    }
    return false;
}

QString Value::debugString() const {
    switch (type_) {
    case Type::Null:
        return QStringLiteral("null");
    case Type::Bool:
        return int_ ? QStringLiteral("true") : QStringLiteral("false");
    case Type::Int:
        return QString::number(int_);
    case Type::Double:
        // 17 significant digits are enough to tell any two doubles apart; asString keeps the
        // default six.
        return QString::number(double_, 'g', 17);
    case Type::String:
        return u'"' + string_ + u'"';
    case Type::List: {
        QStringList parts;
        for (const Value& v : list_)
            parts << v.debugString();
        return u'[' + parts.join(QStringLiteral(", ")) + u']';
    }
    case Type::Map: {
        QStringList parts;
        for (auto it = map_.cbegin(); it != map_.cend(); ++it)
            parts << u'"' + it.key() + QStringLiteral("\": ") + it.value().debugString();
        return u'{' + parts.join(QStringLiteral(", ")) + u'}';
    }
    }
    return {};
}

} // namespace tarvo::engine
