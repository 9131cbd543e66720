/*
 * Combines the pinned day part, the light or dark choice, the desktop's scheme and the clock into
 * one day part. Setters store their value, then call tick(), which recomputes and emits, and only
 * then save, so listeners hear of a change before it is written. The timer calls the same tick(),
 * which is how the passing of time shows.
 */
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
    save(kPreferenceKey, preferenceName(preference));
}

void DaypartController::setAppearance(AppearancePreference appearance) {
    appearance_ = appearance;
    tick();
    save(kAppearanceKey, appearanceName(appearance));
}

void DaypartController::setSystemScheme(platform::ColorScheme scheme) {
    const bool known = systemSchemeKnown_;
    systemSchemeKnown_ = true;
    // The first report goes through even when it equals the present value, which may be just the
    // default or a stored one, so that it is saved as the desktop's real answer.
    if (known && scheme == systemScheme_)
        return;
    systemScheme_ = scheme;
    tick();
    save(kSystemSchemeKey, schemeName(scheme));
}

void DaypartController::save(const char* key, const QString& value) {
    if (store_ && !store_->setString(QString::fromLatin1(key), value))
        qWarning().noquote() << "Appearance not saved:" << store_->path();
}

void DaypartController::dispose() {
    // Setters still work and save after this, but listeners of both signals are cut off.
    timer_.stop();
    disconnect(this, &DaypartController::changed, nullptr, nullptr);
    disconnect(this, &DaypartController::lookChanged, nullptr, nullptr);
}

void DaypartController::setTickInterval(std::chrono::milliseconds interval) {
    interval_ = interval;
    // Starting an active timer restarts it with the new interval; otherwise the value waits for
    // start().
    if (timer_.isActive())
        timer_.start(interval_);
}

void DaypartController::tick() {
    const DaypartId before = daypart_;
    // The scheme is applied after the clock or pin: at 12:00 under `auto_`, a dark scheme turns
    // midday into night.
    daypart_ = daypartForScheme(resolveDaypart(preference_, clock_.now()),
                                effectiveScheme(appearance_, systemScheme_));
    Q_EMIT changed();
    if (daypart_ != before)
        Q_EMIT lookChanged();
}

void DaypartController::load() {
    if (!store_) {
        tick();
        return;
    }
    preference_ = preferenceFromName(store_->getString(QString::fromLatin1(kPreferenceKey)));
    appearance_ = appearanceFromName(store_->getString(QString::fromLatin1(kAppearanceKey)));
    // The portal's answer, when it came first, is newer than the stored one.
    if (!systemSchemeKnown_)
        systemScheme_ = schemeFromName(store_->getString(QString::fromLatin1(kSystemSchemeKey)));
    tick();
}

const TarvoPalette& tarvoPalette(const DaypartController* controller) {
    // Without a controller only the hour counts; no light or dark choice is applied.
    return controller ? controller->palette()
                      : TarvoPalette::of(resolveDaypart(DaypartPreference::auto_));
}

} // namespace tarvo
