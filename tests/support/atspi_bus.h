#pragma once

#include "support/private_bus.h"

#include <QDBusConnection>
#include <QProcess>
#include <QString>

namespace tarvo::test {

// The desktop's accessibility bus on a private session bus: the real at-spi-bus-launcher, whose
// org.a11y.Status properties say whether assistive technology is on.
class AtspiBus {
public:
    AtspiBus() = default;
    ~AtspiBus();
    AtspiBus(const AtspiBus&) = delete;
    AtspiBus& operator=(const AtspiBus&) = delete;

    // Starts a session bus of its own, or joins the one at `address`; launch() then adds the
    // accessibility service to it, with assistive technology on or off from the start.
    bool startSession();
    bool useSession(const QString& address);
    bool launch(bool enabled = false);
    // False with a reason when the launcher is not installed.
    static bool available();
    QString error() const { return error_; }
    QString sessionAddress() const { return address_; }
    QDBusConnection session() { return connection_; }

    // Sets org.a11y.Status's `property` ("IsEnabled", "ScreenReaderEnabled").
    bool setStatus(const QString& property, bool value);

private:
    PrivateBus session_;
    QDBusConnection connection_{QString()};
    QProcess launcher_;
    QString address_;
    QString error_;
};

} // namespace tarvo::test
