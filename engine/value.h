#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>
#include <initializer_list>
#include <utility>

namespace tarvo::engine {

// One value that can cross a channel: null, bool, 64-bit integer, double, UTF-8 text, list, or
// map with text keys. Values are plain data with value semantics, so each side of a channel owns
// its copies.
class Value {
public:
    enum class Type { Null, Bool, Int, Double, String, List, Map };
    using List = QList<Value>;
    using Map = QMap<QString, Value>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b)
        : type_(Type::Bool)
        , int_(b ? 1 : 0) {}
    Value(int i)
        : type_(Type::Int)
        , int_(i) {}
    Value(qint64 i)
        : type_(Type::Int)
        , int_(i) {}
    Value(double d)
        : type_(Type::Double)
        , double_(d) {}
    Value(const QString& s)
        : type_(Type::String)
        , string_(s) {}
    Value(const char* s)
        : type_(Type::String)
        , string_(QString::fromUtf8(s)) {}
    Value(List l)
        : type_(Type::List)
        , list_(std::move(l)) {}
    Value(Map m)
        : type_(Type::Map)
        , map_(std::move(m)) {}
    Value(std::initializer_list<std::pair<const QString, Value>> entries)
        : type_(Type::Map)
        , map_(entries) {}

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isBool() const { return type_ == Type::Bool; }
    bool isInt() const { return type_ == Type::Int; }
    bool isDouble() const { return type_ == Type::Double; }
    bool isString() const { return type_ == Type::String; }
    bool isList() const { return type_ == Type::List; }
    bool isMap() const { return type_ == Type::Map; }

    // Strict accessors: the stored value when the type matches, else the fallback.
    bool toBool(bool fallback = false) const { return isBool() ? int_ != 0 : fallback; }
    qint64 toInt(qint64 fallback = 0) const { return isInt() ? int_ : fallback; }
    double toDouble(double fallback = 0) const { return isDouble() ? double_ : fallback; }
    QString toString(const QString& fallback = {}) const { return isString() ? string_ : fallback; }
    const List& toList() const;
    const Map& toMap() const;

    // Map lookup; a missing key, or a value that is not a map, gives null.
    Value operator[](const QString& key) const;
    bool contains(const QString& key) const { return isMap() && map_.contains(key); }

    // Lenient readers for maps that crossed a channel: each key has a default, a boolean counts
    // only when it is the boolean true, numbers may arrive as integers, doubles or texts.
    bool isTrue() const { return isBool() && int_ != 0; }
    qint64 asInt(qint64 fallback = 0) const;
    double asDouble(double fallback = 0) const;
    QString asString(const QString& fallback = {}) const;

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    QString debugString() const;

private:
    Type type_ = Type::Null;
    qint64 int_ = 0;
    double double_ = 0;
    QString string_;
    List list_;
    Map map_;
};

} // namespace tarvo::engine
