/*
 * Runs the accessibility launcher as a child process on a session bus and talks to it over one
 * D-Bus connection. startSession() or useSession() comes first and fills address_ and connection_;
 * launch() hands that address to the child and waits for its bus name, and setStatus() then calls
 * the service over the same connection. A step that fails returns false and leaves its reason in
 * error_.
 */
#include "support/atspi_bus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>

namespace tarvo::test {

namespace {

const QString kLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");

} // namespace

AtspiBus::~AtspiBus() {
    // Only a connection opened by useSession() is dropped here; one that came from session_ has
    // that bus's own address.
    if (connection_.isConnected() && address_ != session_.address())
        QDBusConnection::disconnectFromBus(connection_.name());
    // The launcher gets 3 seconds to end by itself before it is killed. This runs before the
    // members are destroyed, so session_ still exists while the child shuts down.
    if (launcher_.state() != QProcess::NotRunning) {
        launcher_.terminate();
        if (!launcher_.waitForFinished(3000))
            launcher_.kill();
        launcher_.waitForFinished(3000);
    }
}

bool AtspiBus::available() {
    return QFileInfo(kLauncher).isExecutable();
}

bool AtspiBus::startSession() {
    if (!session_.start()) {
        error_ = session_.error();
        return false;
    }
    address_ = session_.address();
    connection_ = session_.connect(QStringLiteral("atspi-test"));
    if (!connection_.isConnected()) {
        error_ = QStringLiteral("could not connect to the private bus");
        return false;
    }
    return true;
}

bool AtspiBus::useSession(const QString& address) {
    address_ = address;
    connection_ = QDBusConnection::connectToBus(address, QStringLiteral("atspi-test-session"));
    if (!connection_.isConnected()) {
        error_ = QStringLiteral("could not connect to ") + address;
        return false;
    }
    return true;
}

bool AtspiBus::launch(bool enabled) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The launcher finds its session bus through this variable, so it takes its name on the bus
    // that connection_ watches and not on the desktop's.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    // The desktop's accessibility setting must not leak in: the test sets the status itself.
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    launcher_.setProcessEnvironment(environment);
    launcher_.setProgram(kLauncher);
    const QString on = enabled ? QStringLiteral("1") : QStringLiteral("0");
    launcher_.setArguments({QStringLiteral("--launch-immediately"), QStringLiteral("--a11y=") + on,
                            QStringLiteral("--screen-reader=") + on});
    launcher_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    launcher_.start();
    if (!launcher_.waitForStarted(5000)) {
        error_ = QStringLiteral("at-spi-bus-launcher did not start: ") + launcher_.errorString();
        return false;
    }
    const QDeadlineTimer deadline(10000);
    // A started process has not yet claimed its name, so this asks the bus every 20 ms for up to
    // 10 seconds and gives up early if the launcher exits. connection_ must already be connected,
    // as interface() is null otherwise.
    while (!connection_.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")).value()) {
        if (deadline.hasExpired() || launcher_.state() == QProcess::NotRunning) {
            error_ = QStringLiteral("at-spi-bus-launcher took no name on the bus");
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

bool AtspiBus::setStatus(const QString& property, bool value) {
    QDBusMessage set = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    // Properties.Set takes its third argument as a D-Bus variant; a bare bool would give the call
    // the wrong signature.
    set << QStringLiteral("org.a11y.Status") << property
        << QVariant::fromValue(QDBusVariant(value));
    const QDBusMessage reply = connection_.call(set, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        error_ = reply.errorMessage();
        return false;
    }
    return true;
}

} // namespace tarvo::test
