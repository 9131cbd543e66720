#include "escalation_watch.h"

#include "base/clock.h"
#include "home/home_moves.h"
#include "native/escalations/escalation_repository.h"
#include "native/notifications/notification_service.h"
#include "platform/preferences/preference_store.h"

#include <QCoreApplication>
#include <QPointer>

namespace tarvo {

namespace {

// Kept out of the coroutines: GCC 12 miscompiles string literals in coroutine frames.
const QString kTimeline = QStringLiteral("tarvo://timeline");
// More than an inbox page holds; the oldest ids are forgotten first.
constexpr int kAnnouncedKept = 200;
// A resume right after an ask does not ask again.
constexpr qint64 kResumeQuietMs = 10 * 1000;

std::optional<QString> nonEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The summary alert's body: the preview of the first escalation not announced before.
QString alertBody(const QList<EscalationItem>& items, const QString& firstFresh) {
    for (const EscalationItem& item : items) {
        if (item.id == firstFresh && !item.bodyPreview.isEmpty())
            return item.bodyPreview;
    }
    return QCoreApplication::translate("EscalationWatch", "Open TARVO to acknowledge");
}

QString notAcknowledgedTitle() {
    return QCoreApplication::translate("EscalationWatch", "Not acknowledged");
}

QString notAcknowledgedBody() {
    return QCoreApplication::translate(
        "EscalationWatch", "TARVO could not reach the server. Try again, or open TARVO.");
}

} // namespace

EscalationWatch::EscalationWatch(HomeMoves& home, NotificationService& notifications,
                                 EscalationRepository& escalations, const Clock& clock,
                                 platform::PreferenceStore* store, QObject* parent)
    : QObject(parent)
    , home_(home)
    , notifications_(notifications)
    , escalations_(escalations)
    , clock_(clock)
    , store_(store)
    , timer_(clock.createTimer()) {
    // "Acknowledge" on the alert does what "Ack" on the sheet does: the count follows.
    notifications_.onAcknowledge = [this,
                                    self = QPointer<EscalationWatch>(this)](const QString& id) {
        if (!self)
            return;
        acknowledgeFromAlert(id);
    };
}

EscalationWatch::~EscalationWatch() = default;

QString EscalationWatch::alertTitle(int count) {
    return count == 1
               ? QCoreApplication::translate("EscalationWatch", "1 escalation")
               : QCoreApplication::translate("EscalationWatch", "%n escalations", nullptr, count);
}

void EscalationWatch::start(bool askNow) {
    const bool wasStarted = std::exchange(started_, true);
    if (askNow)
        refresh(true);
    else if (!wasStarted)
        schedule();
}

void EscalationWatch::resume() {
    if (!started_)
        return;
    if (lastAsked_ && lastAsked_->msecsTo(clock_.now()) < kResumeQuietMs)
        return;
    refresh(true);
}

void EscalationWatch::schedule() {
    // Pushes bring new escalations themselves; without them the app asks.
    if (!started_ || notifications_.pushConfigured()) {
        timer_->stop();
        return;
    }
    QPointer<EscalationWatch> self(this);
    timer_->start(intervalMs_, false, [this, self] {
        if (self)
            refresh(true);
    });
}

void EscalationWatch::setCount(int count) {
    count = qMax(0, count);
    if (count == count_)
        return;
    count_ = count;
    if (onCount)
        onCount(count);
}

QStringList EscalationWatch::announced() const {
    if (!store_)
        return announcedHere_;
    return store_->getString(announcedKey).value_or(QString()).split(u',', Qt::SkipEmptyParts);
}

void EscalationWatch::markAnnounced(const QStringList& ids) {
    QStringList all = announced();
    for (const QString& id : ids) {
        // Ids go in a comma-separated list: one holding a comma is kept in memory only.
        if (!id.contains(u',') && !all.contains(id))
            all << id;
        if (!announcedHere_.contains(id))
            announcedHere_ << id;
    }
    while (all.size() > kAnnouncedKept)
        all.removeFirst();
    if (store_)
        store_->setString(announcedKey, all.join(u','));
}

QCoro::Task<std::optional<QList<EscalationItem>>> EscalationWatch::refresh(bool alert) {
    const auto email = nonEmpty(home_.onboarding().userEmail);
    const auto userId = nonEmpty(home_.onboarding().userId);
    if (!email && !userId) {
        setCount(0);
        co_return QList<EscalationItem>{};
    }
    QPointer<EscalationWatch> self(this);
    lastAsked_ = clock_.now();
    const std::optional<QList<EscalationItem>> items =
        co_await escalations_.fetchUnacked(email, userId);
    if (!self)
        co_return items;
    if (!items) {
        // The count stays what the server last said; ask again later, less often.
        intervalMs_ = qMin(intervalMs_ * 2, maxBackoffMs);
        schedule();
        co_return items;
    }
    intervalMs_ = pollIntervalMs;
    setCount(int(items->size()));
    if (items->isEmpty())
        notifications_.withdraw(summaryAlertId);
    // The next ask does not wait for the notification server.
    schedule();
    QStringList fresh;
    const QStringList known = announced() + announcedHere_ + announcing_;
    for (const EscalationItem& item : *items) {
        if (!known.contains(item.id))
            fresh << item.id;
    }
    if (alert && !fresh.isEmpty() && home_.onboarding().pushEscalations) {
        const QString body = alertBody(*items, fresh.first());
        // Only an alert that stands for one escalation offers to acknowledge it.
        const QString only = items->size() == 1 ? items->first().id : QString();
        announcing_ += fresh;
        const bool raised = co_await notifications_.showEscalationAlertFor(
            only, alertTitle(int(items->size())), body, summaryAlertId, kTimeline);
        if (!self)
            co_return items;
        for (const QString& id : std::as_const(fresh))
            announcing_.removeOne(id);
        // Only an alert the user could see counts as announced.
        if (raised)
            markAnnounced(fresh);
    }
    co_return items;
}

QCoro::Task<bool> EscalationWatch::acknowledge(EscalationItem item) {
    QPointer<EscalationWatch> self(this);
    const bool acked = co_await escalations_.ack(item.id, nonEmpty(home_.onboarding().userEmail),
                                                 nonEmpty(home_.onboarding().userId));
    if (!self || !acked)
        co_return acked;
    notifications_.withdraw(summaryAlertId);
    setCount(count_ - 1);
    co_return true;
}

QCoro::Task<> EscalationWatch::acknowledgeFromAlert(QString id) {
    QPointer<EscalationWatch> self(this);
    EscalationItem item;
    item.id = id;
    if (co_await acknowledge(item) || !self)
        co_return;
    // The window stays where it was, so the alert itself says the escalation still waits, and
    // offers the action again.
    co_await notifications_.showEscalationAlertFor(
        id, notAcknowledgedTitle(), notAcknowledgedBody(), summaryAlertId, kTimeline);
}

void EscalationWatch::actedOn() {
    notifications_.withdraw(summaryAlertId);
}

void EscalationWatch::withdrawAtQuit() {
    timer_->stop();
    notifications_.withdrawAll();
}

} // namespace tarvo
