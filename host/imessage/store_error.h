#pragma once

#include <QString>
#include <optional>
#include <utility>

namespace tarvo::host {

// What went wrong reading the Messages database. The description shown to users is the text alone.
struct StoreError {
    enum class Kind { Open, Query };
    Kind kind = Kind::Open;
    QString text;

    static StoreError open(QString text) { return {Kind::Open, std::move(text)}; }
    static StoreError query(QString text) { return {Kind::Query, std::move(text)}; }
};

// A value or the store error that prevented it.
template <typename T> class StoreResult {
public:
    StoreResult(T value)
        : value_(std::move(value)) {}
    StoreResult(StoreError error)
        : error_(std::move(error)) {}

    bool ok() const { return value_.has_value(); }
    const T& value() const { return *value_; }
    T& value() { return *value_; }
    const StoreError& error() const { return error_; }

private:
    std::optional<T> value_;
    StoreError error_;
};

} // namespace tarvo::host
