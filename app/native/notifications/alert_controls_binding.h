#pragma once

class QWidget;

namespace tarvo {

class AlertControlsSection;
class DoNotDisturb;
namespace platform {
class PreferenceStore;
}

// The settings section for `doNotDisturb` and the escalation sound kept in `store`; it follows
// Do not disturb's changes (from the tray, or its end).
AlertControlsSection* createAlertControls(DoNotDisturb* doNotDisturb,
                                          platform::PreferenceStore* store, QWidget* parent);

} // namespace tarvo
