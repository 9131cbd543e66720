/*
 * Talks to the desktop's notification server over D-Bus in both directions. Outgoing calls are
 * coroutines that wait for the reply, leave the reason for a failure in lastError_ and clear it on
 * success. Incoming signals are subscribed to once, in the constructor, and passed on as Qt
 * signals with the sender's bus name added. That name can be compared with lastServer_ to tell
 * whether an id still belongs to the server that gave it.
 */
#include "local_notifications.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <qcorodbuspendingcall.h>

namespace tarvo::platform {

namespace {

// Used in coroutines below: GCC 12 miscompiles string literals in coroutine frames.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kGetServerInformation = QStringLiteral("GetServerInformation");
const QString kNotify = QStringLiteral("Notify");
const QString kGetCapabilities = QStringLiteral("GetCapabilities");
const QString kBodyMarkup = QStringLiteral("body-markup");
const QString kActions = QStringLiteral("actions");
const QString kNoBus = QStringLiteral("no session bus");

QDBusMessage call(const QString& method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

// Works in a single pass, so the ampersand of an entity just written is never escaped a second
// time.
QString escapeMarkup(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            out += QStringLiteral("&amp;");
        else if (c == u'<')
            out += QStringLiteral("&lt;");
        else if (c == u'>')
            out += QStringLiteral("&gt;");
        else
            out += c;
    }
    return out;
}

} // namespace

LocalNotifications::LocalNotifications(QObject* parent)
    : LocalNotifications(QDBusConnection::sessionBus(), parent) {}

LocalNotifications::LocalNotifications(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , bus_(bus) {
    subscribe();
}

// Runs only from the constructor: an object built on a bus that is not connected gets no server
// signals later.
void LocalNotifications::subscribe() {
    if (!bus_.isConnected())
        return;
    auto* watcher =
        new QDBusServiceWatcher(kService, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &LocalNotifications::serverChanged);
    // These connections are matched by text at run time, so the slot signatures here must follow
    // the declarations in the header; the compiler does not check them. The trailing QDBusMessage
    // is what gives the slots the sender's name.
    bus_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                 SLOT(onActionInvoked(quint32, QString, QDBusMessage)));
    bus_.connect(kService, kPath, kInterface, QStringLiteral("ActivationToken"), this,
                 SLOT(onActivationToken(quint32, QString, QDBusMessage)));
    bus_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                 SLOT(onClosed(quint32, quint32, QDBusMessage)));
}

// Members are used again after the wait, so this object must outlive the task. The same holds for
// notify().
QCoro::Task<std::optional<QString>> LocalNotifications::serverName() {
    if (!bus_.isConnected()) {
        lastError_ = kNoBus;
        co_return std::nullopt;
    }
    QDBusPendingReply<QString, QString, QString, QString> reply =
        co_await bus_.asyncCall(call(kGetServerInformation), callTimeoutMs_);
    if (reply.isError()) {
        lastError_ = reply.error().message();
        co_return std::nullopt;
    }
    lastError_.clear();
    // The first of the four strings in the reply is the name; the others are dropped.
    co_return reply.argumentAt<0>();
}

// Makes two calls, each with its own limit, so a slow server can hold the result back for nearly
// twice callTimeoutMs_, about 10 seconds by default.
QCoro::Task<std::optional<quint32>> LocalNotifications::notify(LocalNotification n) {
    if (!bus_.isConnected()) {
        lastError_ = kNoBus;
        co_return std::nullopt;
    }
    // A server that reads markup in the body would take a link's or a page's "<a href>" or
    // "<img src=file:...>" as its own: the body is text, escaped for such a server. The summary
    // is plain text for every server. A server that does not say (an older one) gets it escaped
    // too; one that does not answer at all is not asked to show anything.
    QDBusPendingReply<QStringList> capabilities =
        co_await bus_.asyncCall(call(kGetCapabilities), callTimeoutMs_);
    // Only a missing reply ends the attempt here. Any other error, such as an unknown method, goes
    // on with an escaped body and without the buttons.
    if (capabilities.isError() && capabilities.error().type() == QDBusError::NoReply) {
        lastError_ = capabilities.error().message();
        co_return std::nullopt;
    }
    if (capabilities.isError() || capabilities.value().contains(kBodyMarkup))
        n.body = escapeMarkup(n.body);
    if (!capabilities.isError() && capabilities.value().contains(kActions))
        n.actions += n.buttons;
    QDBusMessage message = call(kNotify);
    // The order and the integer types form the D-Bus signature of Notify; a changed type makes the
    // server reject the call.
    message << n.appName << n.replacesId << n.appIcon << n.summary << n.body << n.actions << n.hints
            << qint32(n.expireTimeoutMs);
    QDBusPendingReply<quint32> reply = co_await bus_.asyncCall(message, callTimeoutMs_);
    if (reply.isError()) {
        lastError_ = reply.error().message();
        co_return std::nullopt;
    }
    lastError_.clear();
    // Taken from the reply itself, so it names the server that gave this id even if the owner of
    // the service changes later. A failed call leaves the earlier name in place.
    lastServer_ = reply.reply().service();
    co_return reply.value();
}

// Id 0 stands for no notification, so it is ignored. The outcome is not reported: lastError_ stays
// as it was. With block set, the caller waits for the reply for up to callTimeoutMs_.
void LocalNotifications::close(quint32 id, bool block) {
    if (!bus_.isConnected() || id == 0)
        return;
    QDBusMessage message = call(QStringLiteral("CloseNotification"));
    message << id;
    if (block)
        bus_.call(message, QDBus::Block, callTimeoutMs_);
    else
        bus_.asyncCall(message, callTimeoutMs_);
}

void LocalNotifications::onActionInvoked(quint32 id, const QString& actionKey,
                                         const QDBusMessage& message) {
    Q_EMIT actionInvoked(id, actionKey, message.service());
}

void LocalNotifications::onActivationToken(quint32 id, const QString& token,
                                           const QDBusMessage& message) {
    Q_EMIT activationToken(id, token, message.service());
}

void LocalNotifications::onClosed(quint32 id, quint32 reason, const QDBusMessage& message) {
    Q_EMIT closed(id, reason, message.service());
}

} // namespace tarvo::platform
