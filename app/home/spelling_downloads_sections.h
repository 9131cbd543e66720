#pragma once

class QWidget;

namespace tarvo {

namespace platform {
class PreferenceStore;
}

// The Spelling and Downloads sections of the settings, bound to the user's preferences.
QWidget* spellingSettingsSection(platform::PreferenceStore* store, QWidget* parent);
QWidget* downloadsSettingsSection(platform::PreferenceStore* store, QWidget* parent);

} // namespace tarvo
