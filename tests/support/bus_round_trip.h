#pragma once

#include "support/event_flush.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QTest>

namespace tarvo::test {

// Pings `peer` from `from` and waits for the answer, then for what that answer let through. The
// bus keeps each sender's messages in order and Qt hands them to this thread in order, so after
// it returns true everything `peer` sent `from` before answering, and everything `from` sent
// `peer` before asking, has reached its receivers here.
[[nodiscard]] inline bool roundTrip(const QDBusConnection& from, const QString& peer) {
    const QDBusMessage ping = QDBusMessage::createMethodCall(
        peer, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"),
        QStringLiteral("Ping"));
    QDBusPendingCallWatcher watcher(from.asyncCall(ping, 10000));
    bool answered = false;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &watcher,
                     [&answered] { answered = true; });
    if (!QTest::qWaitFor([&answered] { return answered; }, 10000) || watcher.isError())
        return false;
    return flushPostedEvents();
}

} // namespace tarvo::test
