#pragma once

#include "ui/nugget/tarvo_nugget.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace tarvo {

class DaypartController;
class NuggetStage;

// Holds the nugget the page sent, on its own stage in place of the page, until it is closed;
// a related nugget takes its place.
class ShellNuggetHolder : public QWidget {
    Q_OBJECT
public:
    // `onChanged` runs after every change of the nugget.
    ShellNuggetHolder(DaypartController* daypart, std::function<void()> onChanged,
                      QWidget* parent = nullptr);

    void setNugget(std::optional<TarvoNugget> nugget);
    const std::optional<TarvoNugget>& nugget() const { return nugget_; }
    NuggetStage* stage() const { return stage_; }

private:
    DaypartController* daypart_;
    std::function<void()> onChanged_;
    std::optional<TarvoNugget> nugget_;
    QPointer<NuggetStage> stage_;
};

} // namespace tarvo
