/*
 * Keeps at most one nugget and its stage: setNugget retires the old stage, builds one for the new
 * nugget if there is any, and then calls onChanged_, which must not be empty.
 */
#include "shell_nugget_holder.h"

#include "ui/nugget/nugget_stage.h"

#include <QVBoxLayout>

namespace tarvo {

ShellNuggetHolder::ShellNuggetHolder(DaypartController* daypart, std::function<void()> onChanged,
                                     QWidget* parent)
    : QWidget(parent)
    , daypart_(daypart)
    , onChanged_(std::move(onChanged)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void ShellNuggetHolder::setNugget(std::optional<TarvoNugget> nugget) {
    // deleteLater, because the call can come from a callback of this very stage, which is still
    // running.
    if (stage_)
        stage_->deleteLater();
    stage_ = nullptr;
    nugget_ = std::move(nugget);
    if (nugget_) {
        const QPointer<ShellNuggetHolder> self(this);
        stage_ = new NuggetStage(
            *nugget_,
            [self] {
                if (self)
                    self->setNugget(std::nullopt);
            },
            [self](const TarvoNugget& related) {
                if (self)
                    self->setNugget(related);
            },
            daypart_, this);
        layout()->addWidget(stage_);
    }
    onChanged_();
}

} // namespace tarvo
