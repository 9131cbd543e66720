/*
 * Builds the settings section that shows and changes Do not disturb and the escalation sound. The
 * section works through callbacks that hold weak pointers, so it still gets an answer after either
 * object is destroyed: reads fall back to a default and writes return false.
 */
#include "alert_controls_binding.h"

#include "native/notifications/desktop_notification_service.h"
#include "native/notifications/do_not_disturb.h"
#include "platform/preferences/preference_store.h"
#include "ui/settings/alert_controls_section.h"

#include <QPointer>

namespace tarvo {

AlertControlsSection* createAlertControls(DoNotDisturb* doNotDisturb,
                                          platform::PreferenceStore* store, QWidget* parent) {
    const QPointer<DoNotDisturb> dnd(doNotDisturb);
    const QPointer<platform::PreferenceStore> prefs(store);
    const QString soundKey = DesktopNotificationService::escalationSoundKey;
    AlertControlsSection::Actions actions;
    actions.doNotDisturb = [dnd] { return dnd ? dnd->choice() : DoNotDisturbChoice::Off; };
    actions.doNotDisturbUntil = [dnd] { return dnd ? dnd->until() : std::nullopt; };
    actions.setDoNotDisturb = [dnd](DoNotDisturbChoice choice) { return dnd && dnd->set(choice); };
    // A missing store or unset key reads as on, the same default that
    // DesktopNotificationService::request() uses, so the switch and the alerts agree.
    actions.escalationSound = [prefs, soundKey] {
        return !prefs || prefs->getBool(soundKey).value_or(true);
    };
    actions.setEscalationSound = [prefs, soundKey](bool on) {
        return prefs && prefs->setBool(soundKey, on);
    };
    auto* section = new AlertControlsSection(std::move(actions), parent);
    if (dnd)
        QObject::connect(dnd, &DoNotDisturb::changed, section, &AlertControlsSection::refresh);
    return section;
}

} // namespace tarvo
