/*
 * Decides whether the renderer's accessibility is wanted and adds the flag that forces it on. The
 * cheapest evidence comes first: Qt's own state, then whether the accessibility service is
 * registered, and only then its two status properties over D-Bus.
 */
#include "platform/accessibility/assistive_technology.h"

#include <QAccessible>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

namespace tarvo::platform::accessibility {

namespace {

const QString kBusService = QStringLiteral("org.a11y.Bus");
const QString kBusPath = QStringLiteral("/org/a11y/bus");
const QString kStatusInterface = QStringLiteral("org.a11y.Status");
const QByteArray kRendererFlag = QByteArrayLiteral("--force-renderer-accessibility");
// Asked before the first page; a hung bus must not hold the page up for long.
constexpr int kReplyTimeoutMs = 500;

// An error, a timeout or an empty reply counts as false.
bool statusProperty(const QDBusConnection& session, const QString& name) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        kBusService, kBusPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << kStatusInterface << name;
    const QDBusMessage reply = session.call(get, QDBus::Block, kReplyTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // Properties.Get wraps its answer in a variant, so the value must be unwrapped before its type
    // is checked.
    const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
    return value.typeId() == QMetaType::Bool && value.toBool();
}

} // namespace

bool assistiveTechnologyActive(const QDBusConnection& session) {
    if (QAccessible::isActive())
        return true;
    if (!session.isConnected())
        return false;
    // Only a running service is asked: asking would otherwise start the bus on demand.
    QDBusConnectionInterface* names = session.interface();
    if (!names || !names->isServiceRegistered(kBusService).value())
        return false;
    // The second property is asked only when the first is not true, so two unanswered calls can
    // block for about a second in all.
    return statusProperty(session, QStringLiteral("ScreenReaderEnabled")) ||
           statusProperty(session, QStringLiteral("IsEnabled"));
}

QByteArray withRendererAccessibility(const QByteArray& flags) {
    const QList<QByteArray> words = flags.simplified().split(' ');
    // Whole words are compared, so a longer flag that merely contains this one does not count as
    // present.
    if (words.contains(kRendererFlag))
        return flags;
    return flags.trimmed().isEmpty() ? kRendererFlag : flags.trimmed() + ' ' + kRendererFlag;
}

} // namespace tarvo::platform::accessibility
