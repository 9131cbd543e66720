#pragma once

#include "base/clock.h"
#include "theme/appearance.h"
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

// The one time-of-day controller of the app, which also follows the light or dark choice (the
// user's, else the desktop's). Screens are handed a pointer to it. `changed` fires on every tick,
// also when the day part stays the same, for what shows the choice itself (the picker);
// `lookChanged` fires only when the day part, and with it the palette, changes, so what only
// paints with the palette does no work on the minute ticks of an idle window.
class DaypartController : public QObject {
    Q_OBJECT
public:
    static constexpr auto kPreferenceKey = "tarvo.daypart.preference";
    static constexpr auto kAppearanceKey = "tarvo.appearance.preference";
    // The desktop's last known scheme, so a dark desktop starts dark before its portal answers.
    static constexpr auto kSystemSchemeKey = "tarvo.appearance.systemScheme";
    static constexpr std::chrono::milliseconds kTickInterval{60'000};

    // `store` may be null: the preference then lives for the session only.
    explicit DaypartController(platform::PreferenceStore* store, const Clock& clock,
                               QObject* parent = nullptr);
    ~DaypartController() override;

    // Tick once, load the stored preference, then tick every minute.
    void start();
    // Takes effect and notifies at once; a failed write keeps it for the session.
    void setPreference(DaypartPreference preference);
    // The same for light or dark.
    void setAppearance(AppearancePreference appearance);
    // What the desktop asks for now (from the settings portal).
    void setSystemScheme(platform::ColorScheme scheme);
    void dispose();

    DaypartPreference preference() const { return preference_; }
    AppearancePreference appearance() const { return appearance_; }
    platform::ColorScheme systemScheme() const { return systemScheme_; }
    DaypartId daypart() const { return daypart_; }
    const TarvoPalette& palette() const { return TarvoPalette::of(daypart_); }
    DaypartMeta meta() const { return daypartMeta(daypart_); }

    bool isTicking() const { return timer_.isActive(); }
    std::chrono::milliseconds tickInterval() const { return interval_; }
    // Only tests shorten the tick.
    void setTickInterval(std::chrono::milliseconds interval);

Q_SIGNALS:
    void changed();
    void lookChanged();

private:
    void tick();
    void load();

    QPointer<platform::PreferenceStore> store_;
    const Clock& clock_;
    void save(const char* key, const QString& value);

    DaypartPreference preference_ = DaypartPreference::auto_;
    AppearancePreference appearance_ = AppearancePreference::followSystem;
    platform::ColorScheme systemScheme_ = platform::ColorScheme::noPreference;
    bool systemSchemeKnown_ = false;
    DaypartId daypart_;
    QTimer timer_;
    std::chrono::milliseconds interval_ = kTickInterval;
};

// The palette a component paints with: its controller's, else the clock's day part right now.
const TarvoPalette& tarvoPalette(const DaypartController* controller);

} // namespace tarvo
