#include "theme/daypart_controller.h"

#include "platform/preferences/preference_store.h"

#include <QDebug>

namespace tarvo {

DaypartController::DaypartController(platform::PreferenceStore* store, const Clock& clock,
                                     QObject* parent)
    : QObject(parent)
    , store_(store)
    , clock_(clock)
    , daypart_(resolveDaypart(DaypartPreference::auto_, clock.now())) {
    timer_.setTimerType(Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, &DaypartController::tick);
}

DaypartController::~DaypartController() = default;

void DaypartController::start() {
    tick();
    load();
    timer_.start(interval_);
}

void DaypartController::setPreference(DaypartPreference preference) {
    preference_ = preference;
    tick();
    if (!store_)
        return;
    if (!store_->setString(QString::fromLatin1(kPreferenceKey), preferenceName(preference)))
        qWarning().noquote() << "Daypart preference not saved:" << store_->path();
}

void DaypartController::dispose() {
    timer_.stop();
    disconnect(this, &DaypartController::changed, nullptr, nullptr);
}

void DaypartController::setTickInterval(std::chrono::milliseconds interval) {
    interval_ = interval;
    if (timer_.isActive())
        timer_.start(interval_);
}

void DaypartController::tick() {
    daypart_ = resolveDaypart(preference_, clock_.now());
    Q_EMIT changed();
}

void DaypartController::load() {
    if (!store_) {
        tick();
        return;
    }
    preference_ = preferenceFromName(store_->getString(QString::fromLatin1(kPreferenceKey)));
    tick();
}

const TarvoPalette& tarvoPalette(const DaypartController* controller) {
    return controller ? controller->palette()
                      : TarvoPalette::of(resolveDaypart(DaypartPreference::auto_));
}

} // namespace tarvo
