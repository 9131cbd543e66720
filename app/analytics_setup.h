#pragma once

class QObject;
class QWidget;

namespace tarvo {

namespace platform {
class PreferenceStore;
}
class Navigator;

// Configures the process's analytics client for the current environment and starts loading its
// extension runtime. On failure it writes "Morvena analytics skipped: " and the app goes on
// without analytics. The client lives as long as `owner`.
void startAnalytics(QWidget* window, platform::PreferenceStore& preferences, QObject* owner);

// Sends the navigator's page changes to the analytics client, when one is configured.
void observeScreens(Navigator& navigator);

} // namespace tarvo
