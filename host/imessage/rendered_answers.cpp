#include "rendered_answers.h"

namespace tarvo::host {

QByteArray
RenderedAnswers::answer(const engine::Value::List& list,
                        const std::function<QByteArray(const engine::Value::List&)>& render) {
    {
        const std::lock_guard lock(mutex_);
        for (const Rendered& r : rendered_) {
            if (r.list.isSharedWith(list) && r.list.size() == list.size())
                return r.answer;
        }
    }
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
