#pragma once

#include "base/clock.h"
#include "theme/daypart.h"
#include "theme/tarvo_palette.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>

namespace tarvo::platform {
class PreferenceStore;
}

namespace tarvo {

// The one time-of-day controller of the app. Screens are handed a pointer to it and repaint on
// `changed`, which fires on every tick, also when the day part stays the same.
class DaypartController : public QObject {
    Q_OBJECT
public:
    static constexpr auto kPreferenceKey = "tarvo.daypart.preference";
    static constexpr std::chrono::milliseconds kTickInterval{60'000};

    // `store` may be null: the preference then lives for the session only.
    explicit DaypartController(platform::PreferenceStore* store, const Clock& clock,
                               QObject* parent = nullptr);
    ~DaypartController() override;

    // Tick once, load the stored preference, then tick every minute.
    void start();
    // Takes effect and notifies at once; a failed write keeps it for the session.
    void setPreference(DaypartPreference preference);
    void dispose();

    DaypartPreference preference() const { return preference_; }
    DaypartId daypart() const { return daypart_; }
    const TarvoPalette& palette() const { return TarvoPalette::of(daypart_); }
    const DaypartMeta& meta() const { return daypartMeta(daypart_); }

    bool isTicking() const { return timer_.isActive(); }
    std::chrono::milliseconds tickInterval() const { return interval_; }
    // Only tests shorten the tick.
    void setTickInterval(std::chrono::milliseconds interval);

Q_SIGNALS:
    void changed();

private:
    void tick();
    void load();

    QPointer<platform::PreferenceStore> store_;
    const Clock& clock_;
    DaypartPreference preference_ = DaypartPreference::auto_;
    DaypartId daypart_;
    QTimer timer_;
    std::chrono::milliseconds interval_ = kTickInterval;
};

// The palette a component paints with: its controller's, else the clock's day part right now.
const TarvoPalette& tarvoPalette(const DaypartController* controller);

} // namespace tarvo
