#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>

namespace tarvo {

// Local notifications and the push token, as the home controller uses them.
class NotificationService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A click on an alert, with the alert's payload.
    std::function<void(const QString& payload)> onPayload;
    // A click on an alert raised by an earlier run of the app.
    std::function<void()> onEarlierAlert;
    // "Acknowledge" on an escalation alert, with the escalation's id; the window stays where it
    // is.
    std::function<void(const QString& escalationId)> onAcknowledge;

    virtual QCoro::Task<> initialize() = 0;
    // The payload of the alert that launched the app; none when it was not launched by one.
    virtual QCoro::Task<std::optional<QString>> consumeLaunchPayload() = 0;
    virtual QCoro::Task<bool> requestPermission() = 0;
    // Registers the push token for `identity`; false when there is no token or it failed.
    virtual QCoro::Task<bool> syncPushToken(std::optional<QString> identity) = 0;
    virtual QCoro::Task<> installPushHandlers(std::optional<QString> userId) = 0;
    // Why permission could not be given, when known; empty otherwise.
    virtual QString permissionProblem() const { return {}; }
    // An ordinary alert (hub, updates, pushes of mentions); true when it was raised.
    virtual QCoro::Task<bool> showWorkspaceAlert(QString title, QString body, int id,
                                                 QString payload) = 0;
    // A time-sensitive alert that asks the user to act now; true when it was raised.
    virtual QCoro::Task<bool> showEscalationAlert(QString title, QString body, int id,
                                                  QString payload) = 0;
    // The same for an alert that stands for the one escalation `escalationId`, which the user
    // may acknowledge from the alert where the desktop offers buttons.
    virtual QCoro::Task<bool> showEscalationAlertFor(QString escalationId, QString title,
                                                     QString body, int id, QString payload) {
        Q_UNUSED(escalationId);
        co_return co_await showEscalationAlert(title, body, id, payload);
    }
    // Takes the alert raised with `id` off the screen, once what it announced was acted on.
    virtual void withdraw(int id) { Q_UNUSED(id); }
    // Takes every alert of this run off the screen (at quit).
    virtual void withdrawAll() {}
    // Whether pushes reach this run; when not, the app asks the server itself.
    virtual bool pushConfigured() const { return false; }
};

} // namespace tarvo
