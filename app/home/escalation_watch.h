#pragma once

#include "ui/escalation/escalation_item.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

namespace tarvo {

class Clock;
class EscalationRepository;
class HomeMoves;
class NotificationService;
class Timer;
namespace platform {
class PreferenceStore;
}

// Keeps the signed-in user's escalations in view: asked for at start and on resume, and every
// minute while pushes do not reach this run (backing off while the server fails). A new
// escalation raises one summary alert, once per escalation id, across runs; the count is always
// the last one the server gave.
class EscalationWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int pollIntervalMs = 60 * 1000;
    static constexpr int maxBackoffMs = 16 * 60 * 1000;
    static constexpr int summaryAlertId = 9001;
    static inline const QString announcedKey = QStringLiteral("tarvo.escalations.announced");

    EscalationWatch(HomeMoves& home, NotificationService& notifications,
                    EscalationRepository& escalations, const Clock& clock,
                    platform::PreferenceStore* store, QObject* parent = nullptr);
    ~EscalationWatch() override;

    // Asks now (with `askNow`), then on schedule while pushes do not reach this run.
    void start(bool askNow);
    // The app came back to the front: asks now unless it asked a moment ago.
    void resume();

    // Asks the server now; the escalations waiting, none when it could not be asked. With
    // `alert`, escalations not announced before raise the summary alert.
    QCoro::Task<std::optional<QList<EscalationItem>>> refresh(bool alert);
    // Acknowledges `item` on the server; true when it took it. The alert goes and the count
    // drops.
    QCoro::Task<bool> acknowledge(EscalationItem item);
    // The user went to what the alert announced: it goes.
    void actedOn();
    // The app quits: nothing it raised stays on screen.
    void withdrawAtQuit();

    int count() const { return count_; }
    // The wait before the next scheduled ask.
    int nextIntervalMs() const { return intervalMs_; }
    std::function<void(int count)> onCount;
    // The title of the summary alert for `count` escalations.
    static QString alertTitle(int count);

private:
    // "Acknowledge" on an alert; a refusal is told on a new alert, since no window shows it.
    QCoro::Task<> acknowledgeFromAlert(QString id);
    void schedule();
    void setCount(int count);
    QStringList announced() const;
    void markAnnounced(const QStringList& ids);

    HomeMoves& home_;
    NotificationService& notifications_;
    EscalationRepository& escalations_;
    const Clock& clock_;
    platform::PreferenceStore* store_;
    std::unique_ptr<Timer> timer_;
    QStringList announcedHere_; // when there is no store
    // Being announced now: a poll while the alert is on its way does not announce them again.
    QStringList announcing_;
    std::optional<QDateTime> lastAsked_;
    int intervalMs_ = pollIntervalMs;
    int count_ = 0;
    bool started_ = false;
};

} // namespace tarvo
