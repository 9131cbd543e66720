/*
 * Publishes a count as a launcher badge by broadcasting one D-Bus signal per change. setCount()
 * compares against the last count sent, builds the signal and remembers the new count once the bus
 * has accepted it.
 */
#include "launcher_badge.h"

#include <QDBusMessage>
#include <QVariantMap>

namespace tarvo::platform {

LauncherBadge::LauncherBadge(QDBusConnection bus, QString desktopEntry)
    : bus_(std::move(bus))
    , appUri_(QStringLiteral("application://") + desktopEntry) {}

bool LauncherBadge::setCount(int count) {
    // Clamping also keeps a negative argument from matching the initial -1 in count_, which would
    // skip the first send.
    count = qMax(0, count);
    // The first zero is sent too: a dock may still show a badge from an earlier run.
    if (count == count_)
        return true;
    if (!bus_.isConnected())
        return false;
    QDBusMessage update =
        QDBusMessage::createSignal(QString::fromLatin1(objectPath),
                                   QString::fromLatin1(interfaceName), QStringLiteral("Update"));
    const QVariantMap properties{{QStringLiteral("count"), qint64(count)},
                                 {QStringLiteral("count-visible"), count > 0},
                                 {QStringLiteral("urgent"), count > 0}};
    update << appUri_ << properties;
    if (!bus_.send(update))
        return false;
    // Stored only after a successful send, so the same count is tried again on the next call after
    // a failure.
    count_ = count;
    return true;
}

} // namespace tarvo::platform
