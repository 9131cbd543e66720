#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

namespace tarvo::platform {

// What the desktop asks of applications' colours.
enum class ColorScheme { noPreference, dark, light };

// The settings portal's value of org.freedesktop.appearance color-scheme (1 dark, 2 light, any
// other value or type no preference), unwrapping the variants the portal nests it in.
ColorScheme colorSchemeFromPortal(const QVariant& value);

// Reads the desktop's light or dark preference from the settings portal
// (org.freedesktop.portal.Settings) and follows its changes. Without a portal, or before it has
// answered, the preference is `noPreference`.
class ColorSchemeWatcher : public QObject {
    Q_OBJECT
public:
    explicit ColorSchemeWatcher(QDBusConnection bus, QObject* parent = nullptr);

    // Subscribes to the portal's changes and asks for the value once, without waiting. The first
    // answer is always signalled (no portal: no preference), later ones when they differ.
    void start();
    ColorScheme scheme() const { return scheme_; }

Q_SIGNALS:
    void changed(tarvo::platform::ColorScheme scheme);

private Q_SLOTS:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void set(ColorScheme scheme);

    QDBusConnection bus_;
    ColorScheme scheme_ = ColorScheme::noPreference;
    bool answered_ = false;
    // A change that arrived while the first read was under way wins over its answer.
    bool changedMeanwhile_ = false;
};

} // namespace tarvo::platform
