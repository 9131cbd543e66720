#pragma once

#include "native/notifications/notification_service.h"
#include "native/push/push_registration_service.h"
#include "platform/notifications/local_notifications.h"

#include <QHash>
#include <QPointer>

namespace tarvo {

class DoNotDisturb;
class PushBootstrap;
class PushHandlers;
namespace platform {
class LocalNotifications;
class PreferenceStore;
} // namespace platform

// Alerts on the desktop's notification server. Our alert ids map to the server's: raising an id
// again replaces the shown alert, and a click finds the alert's payload by the server's id.
class DesktopNotificationService : public NotificationService {
    Q_OBJECT
public:
    // The desktop file's id, which servers use to find the app's name and icon.
    static QString desktopEntry();
    // Whether escalation alerts ask the server for a sound (on unless the user turned it off).
    static inline const QString escalationSoundKey =
        QStringLiteral("tarvo.notifications.escalationSound");

    // `push` may be absent (no push in this run); `deviceModel` goes with the token.
    DesktopNotificationService(platform::LocalNotifications* server, PushBootstrap* bootstrap,
                               PushHandlers* push, QString deviceModel, QObject* parent = nullptr);

    // Brings the main window forward after a click; `activationToken` is empty unless the
    // server sent one (XDG activation, needed on Wayland).
    std::function<void(const QString& activationToken)> onActivate;

    QCoro::Task<> initialize() override;
    // The desktop has no "launched by a notification": clicks reach the running app.
    QCoro::Task<std::optional<QString>> consumeLaunchPayload() override;
    // Granted when a notification server answers on the session bus.
    QCoro::Task<bool> requestPermission() override;
    QCoro::Task<bool> syncPushToken(std::optional<QString> identity) override;
    QCoro::Task<> installPushHandlers(std::optional<QString> userId) override;
    QCoro::Task<bool> showWorkspaceAlert(QString title, QString body, int id,
                                         QString payload) override;
    QCoro::Task<bool> showEscalationAlert(QString title, QString body, int id,
                                          QString payload) override;
    QCoro::Task<bool> showEscalationAlertFor(QString escalationId, QString title, QString body,
                                             int id, QString payload) override;
    void withdraw(int id) override;
    void withdrawAll() override;
    bool pushConfigured() const override;

    // Keeps the server's ids of the alerts shown in `store`, so that a click on one raised by an
    // earlier run (still on screen after a crash) is known: it calls `onEarlierAlert`.
    void rememberAlertsIn(platform::PreferenceStore* store);
    // The user's alert settings: while `doNotDisturb` holds, workspace alerts are not shown;
    // `store` says whether escalations play a sound. Either may be absent.
    void useAlertSettings(DoNotDisturb* doNotDisturb, platform::PreferenceStore* store);

    // Why no server answered, for the settings page; empty when one did.
    QString permissionProblem() const override { return unavailableReason_; }
    bool isInitialized() const { return initialized_; }

private:
    struct Shown {
        int id = 0;
        QString payload;
        QString escalationId; // the one escalation it stands for, if one
        QString server;       // the unique bus name of the server showing it
    };

    QCoro::Task<bool> show(QString title, QString body, int id, QString payload, bool escalation,
                           QString escalationId);
    platform::LocalNotification request(const QString& title, const QString& body, int id,
                                        bool escalation, const QString& escalationId) const;
    void remember(quint32 serverId);
    // A signal about `serverId` from `server` that is not the one showing it (it restarted, or
    // another took its name) is about some other notification.
    bool fromElsewhere(quint32 serverId, const QString& server) const;
    void onAction(quint32 serverId, const QString& action, const QString& server);
    void onClosed(quint32 serverId, const QString& server);

    QPointer<platform::LocalNotifications> server_;
    PushHandlers* push_;
    PushRegistrationService registration_;
    bool initialized_ = false;
    QString unavailableReason_;
    QHash<quint32, Shown> shown_;    // by the server's id
    QHash<int, quint32> serverIds_;  // by our id
    QHash<quint32, QString> tokens_; // activation tokens by the server's id
    platform::PreferenceStore* store_ = nullptr;
    QPointer<DoNotDisturb> doNotDisturb_;
    platform::PreferenceStore* settings_ = nullptr;
    QList<quint32> earlier_; // the server's ids of alerts raised by earlier runs
};

} // namespace tarvo
