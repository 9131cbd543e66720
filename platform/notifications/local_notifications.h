#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <qcorotask.h>

namespace tarvo::platform {

// One request to the desktop's notification server.
struct LocalNotification {
    quint32 replacesId = 0;
    QString appName;
    QString appIcon;
    QString summary;
    QString body;
    QStringList actions; // key, label, key, label, ...
    // More actions (key, label, ...) offered as buttons, sent only to a server that lists
    // "actions" among its capabilities.
    QStringList buttons;
    QVariantMap hints;
    int expireTimeoutMs = -1; // the server's default
};

// The desktop's notification server (org.freedesktop.Notifications) over the session bus. Calls
// never block the caller: each is asynchronous and gives up after a limit, so a server that
// never answers costs a time-out, not a frozen window.
class LocalNotifications : public QObject {
    Q_OBJECT
public:
    explicit LocalNotifications(QObject* parent = nullptr);
    LocalNotifications(const QDBusConnection& bus, QObject* parent = nullptr);

    void setCallTimeout(int ms) { callTimeoutMs_ = ms; }

    // The server's name when one answers on the bus; none when there is none or it is silent.
    QCoro::Task<std::optional<QString>> serverName();
    // The server's id for the shown notification; none when it refused or did not answer. The
    // body is text: escaped for a server that reads markup in it.
    QCoro::Task<std::optional<quint32>> notify(LocalNotification notification);
    // Asks the server to take the notification `id` off the screen. Not awaited; with `block`
    // the call is sent before this returns (at quit, when no event loop runs after it).
    void close(quint32 id, bool block = false);
    // Why the last call failed, for the diagnostics and the settings page.
    QString lastError() const { return lastError_; }
    // The unique bus name of the server that answered the last Notify: a server started since
    // (another one, or the same one again) numbers its notifications afresh.
    QString lastServer() const { return lastServer_; }

Q_SIGNALS:
    // Each signal carries the unique bus name of the server that sent it.
    void actionInvoked(quint32 id, const QString& actionKey, const QString& server);
    // Sent before ActionInvoked by servers that support XDG activation.
    void activationToken(quint32 id, const QString& token, const QString& server);
    void closed(quint32 id, quint32 reason, const QString& server);
    // Another server owns the name now (or none does): what the last one showed is gone with it.
    void serverChanged();

private Q_SLOTS:
    void onActionInvoked(quint32 id, const QString& actionKey, const QDBusMessage& message);
    void onActivationToken(quint32 id, const QString& token, const QDBusMessage& message);
    void onClosed(quint32 id, quint32 reason, const QDBusMessage& message);

private:
    void subscribe();

    QDBusConnection bus_;
    int callTimeoutMs_ = 5000;
    QString lastError_;
    QString lastServer_;
};

} // namespace tarvo::platform
