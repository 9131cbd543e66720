#pragma once

#include <QString>
#include <functional>

namespace tarvo {

// Records a screen view when a named page becomes visible, once per name in a row. The app
// tells it of its navigator's pushes and pops.
class MorvenaNavigatorObserver {
public:
    explicit MorvenaNavigatorObserver(std::function<void(const QString& name)> screen);

    void didPush(const QString& pushed);
    // `nowVisible`: the page below the popped one; empty when there is none.
    void didPop(const QString& nowVisible);

private:
    void consider(const QString& name);

    std::function<void(const QString&)> screen_;
    QString last_;
};

} // namespace tarvo
