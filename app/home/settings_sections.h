#pragma once

#include "ui/settings/settings_page.h"

#include <QList>

namespace tarvo {

class DaypartController;
class DoNotDisturb;
class DesktopIntegration;
class HomeController;
namespace platform {
class PreferenceStore;
}

// The owners the settings' sections read their values from and send their changes to.
struct SettingsSources {
    HomeController* controller = nullptr;
    platform::PreferenceStore* store = nullptr;
    DesktopIntegration* desktop = nullptr; // none where the desktop section has nothing to set
    DaypartController* daypart = nullptr;
    DoNotDisturb* doNotDisturb = nullptr;
};

// The settings page's sections, in order: Notifications, Appearance, Desktop, Spelling, Downloads,
// Site permissions.
QList<SettingsPage::Section> settingsSections(const SettingsSources& sources);

} // namespace tarvo
