#include "rendered_answers.h"

namespace tarvo::host {

std::optional<QByteArray> RenderedAnswers::find(const engine::Value::List& list) {
    const std::lock_guard lock(mutex_);
    for (const Rendered& r : rendered_) {
        if (r.list.isSharedWith(list) && r.list.size() == list.size())
            return r.answer;
    }
    return std::nullopt;
}

QByteArray
RenderedAnswers::answer(const engine::Value::List& list,
                        const std::function<QByteArray(const engine::Value::List&)>& render) {
    if (std::optional<QByteArray> found = find(list))
        return *std::move(found);
    // Rendered outside the lock: two workers may render the same list once each, which is
    // cheaper than making every other request wait.
    QByteArray answer = render(list);
    const std::lock_guard lock(mutex_);
    if (rendered_.size() >= kept)
        rendered_.erase(rendered_.begin());
    rendered_.push_back({list, answer});
    return answer;
}

} // namespace tarvo::host
