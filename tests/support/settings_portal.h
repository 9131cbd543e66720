/*
 * Plays the desktop's settings portal for one setting, the colour scheme. serve() puts the object
 * on a bus, after which Read calls are answered from `scheme`; change() updates that value and
 * announces it over the same connection, so serve() has to come first.
 */
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>

namespace tarvo::test {

inline const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");

// One call adds one variant layer: Read's answer needs two around the number, the change signal
// one.
inline QVariant wrapped(const QVariant& value) {
    return QVariant::fromValue(QDBusVariant(value));
}

// The settings portal as a desktop runs it: Read answers the colour scheme (a variant in a
// variant), and SettingChanged tells of a new one.
class SettingsPortal : public QDBusVirtualObject {
public:
    uint scheme = 0;

    ~SettingsPortal() override {
        // A bus that outlives the portal must not call into it.
        bus_.unregisterService(kPortal);
        bus_.unregisterObject(kPortalPath);
    }

    bool serve(QDBusConnection bus) {
        bus_ = bus;
        // The object goes first, so that whoever sees the name can already call it.
        return bus.registerVirtualObject(kPortalPath, this) && bus.registerService(kPortal);
    }
    bool change(uint value) {
        // The value is stored before the signal goes out, so a client that reads again on hearing
        // it gets the new one.
        scheme = value;
        QDBusMessage signal = QDBusMessage::createSignal(kPortalPath, kPortalSettings,
                                                         QStringLiteral("SettingChanged"));
        signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
               << wrapped(value);
        return bus_.send(signal);
    }
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QStringLiteral("Read"))
            return false;
        const QVariantList args = message.arguments();
        // value() yields an empty variant for a missing argument, so a short call ends in the
        // NotFound error too.
        if (args.value(0).toString() != QStringLiteral("org.freedesktop.appearance") ||
            args.value(1).toString() != QStringLiteral("color-scheme")) {
            connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("none")));
            return true;
        }
        connection.send(message.createReply(wrapped(wrapped(scheme))));
        return true;
    }

private:
    QDBusConnection bus_{QStringLiteral("none")};
};

} // namespace tarvo::test
