#pragma once

#include <QDBusConnection>
#include <QString>

namespace tarvo::platform {

// The count on TARVO's launcher icon: docks and panels that paint a badge (GNOME's Dash to
// Dock, KDE's task manager, Plank and others) listen for com.canonical.Unity.LauncherEntry's
// Update signal naming the app's desktop entry. Only a change is sent.
class LauncherBadge {
public:
    static constexpr const char* interfaceName = "com.canonical.Unity.LauncherEntry";
    static constexpr const char* objectPath = "/com/halvern/tarvo/LauncherEntry";

    explicit LauncherBadge(QDBusConnection bus,
                           QString desktopEntry = QStringLiteral("tarvo.desktop"));

    // `count` escalations wait: the badge shows it and the entry asks for attention; zero
    // clears both. False when the signal could not be sent.
    bool setCount(int count);
    int count() const { return count_; }

private:
    QDBusConnection bus_;
    QString appUri_;
    int count_ = -1; // nothing sent yet
};

} // namespace tarvo::platform
