/*
 * Reports newly visible page names to the callback, skipping empty names and repeats: pushing A,
 * then a nameless page, then popping back to A reports A once.
 */
#include "morvena_navigator_observer.h"

namespace tarvo {

MorvenaNavigatorObserver::MorvenaNavigatorObserver(std::function<void(const QString&)> screen)
    : screen_(std::move(screen)) {}

void MorvenaNavigatorObserver::didPush(const QString& pushed) {
    consider(pushed);
}

void MorvenaNavigatorObserver::didPop(const QString& nowVisible) {
    consider(nowVisible);
}

void MorvenaNavigatorObserver::consider(const QString& name) {
    if (name.isEmpty() || name == last_)
        return;
    last_ = name;
    if (screen_)
        screen_(name);
}

} // namespace tarvo
