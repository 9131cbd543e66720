#pragma once

#include "engine/value.h"

#include <QByteArray>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace tarvo::host {

// The answers last rendered from lists the store handed out. The store hands out the very list
// it cached until the database changes, so an answer rendered from a list sharing its data is
// still the right one and need not be encoded again. Thread-safe.
class RenderedAnswers {
public:
    static constexpr std::size_t kept = 8;

    QByteArray answer(const engine::Value::List& list,
                      const std::function<QByteArray(const engine::Value::List&)>& render);
    // The answer rendered from this very list, if one is kept.
    std::optional<QByteArray> find(const engine::Value::List& list);

private:
    struct Rendered {
        engine::Value::List list; // keeps the data alive, so sharing it means the same rows
        QByteArray answer;
    };
    std::mutex mutex_;
    std::vector<Rendered> rendered_; // oldest first
};

} // namespace tarvo::host
