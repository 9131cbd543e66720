#pragma once

#include "ui/settings/desktop_settings.h"

#include <QWidget>

class QLabel;

namespace tarvo {

// "Desktop" on the settings page: keeping TARVO in the tray when the window is closed, and
// opening it at login. A change that could not be kept flips back and says so.
class DesktopSettingsSection : public QWidget {
    Q_OBJECT
public:
    explicit DesktopSettingsSection(DesktopSettings settings, QWidget* parent = nullptr);

    const DesktopSettings& settings() const { return settings_; }

private:
    QWidget* addRow(const char* id, const QString& title, const QString& subtitle, bool checked,
                    bool DesktopSettings::*field,
                    std::function<bool(bool)> DesktopSettings::*action);

    DesktopSettings settings_;
    QLabel* problem_ = nullptr;
};

} // namespace tarvo
