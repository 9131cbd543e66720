#include "notification_prompts.h"

#include "home/home_moves.h"
#include "home/home_presenter.h"
#include "native/escalations/escalation_repository.h"
#include "native/notifications/notification_service.h"

#include <QPointer>

namespace tarvo {

namespace {

// Kept out of the coroutines: GCC 12 miscompiles string literals in coroutine frames.
const QString kAcknowledge = QStringLiteral("Open TARVO to acknowledge");
const QString kTimeline = QStringLiteral("tarvo://timeline");
constexpr int kSummaryAlertId = 9001;

std::optional<QString> nonEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

NotificationPrompts::NotificationPrompts(HomeMoves& home, HomePresenter& presenter,
                                         NotificationService& notifications,
                                         EscalationRepository& escalations, QObject* parent)
    : QObject(parent)
    , home_(home)
    , presenter_(presenter)
    , notifications_(notifications)
    , escalations_(escalations) {}

QCoro::Task<> NotificationPrompts::maybePrompt(bool ready) {
    const OnboardingState& s = home_.onboarding();
    if (!s.completedWorkspaceOpen || s.askedNotificationPermission || !ready)
        co_return;
    QPointer<NotificationPrompts> self(this);
    const std::optional<bool> answer = co_await presenter_.askNotificationPermission();
    if (!self)
        co_return;
    bool granted = false;
    if (answer.value_or(false)) {
        granted = co_await requestPermission();
        if (!self)
            co_return;
    }
    home_.commitOnboarding(home_.onboarding().copyWith(
        {.askedNotificationPermission = true, .notificationPermissionGranted = granted}));
}

QString NotificationPrompts::escalationTitle(int count) {
    return QString::number(count) + QStringLiteral(" escalation") +
           (count == 1 ? QString() : QStringLiteral("s"));
}

QCoro::Task<> NotificationPrompts::maybeShowEscalationInbox() {
    return showEscalationInbox(true);
}

void NotificationPrompts::setEscalationCount(int count) {
    count = qMax(0, count);
    if (count == escalationCount_)
        return;
    escalationCount_ = count;
    if (onEscalationCount)
        onEscalationCount(count);
}

QCoro::Task<> NotificationPrompts::acknowledge(EscalationItem item) {
    QPointer<NotificationPrompts> self(this);
    const bool acked = co_await escalations_.ack(item.id, nonEmpty(home_.onboarding().userEmail),
                                                 nonEmpty(home_.onboarding().userId));
    if (self && acked)
        setEscalationCount(escalationCount_ - 1);
}

QCoro::Task<> NotificationPrompts::showEscalationInbox(bool alert) {
    const auto email = nonEmpty(home_.onboarding().userEmail);
    const auto userId = nonEmpty(home_.onboarding().userId);
    if (!email && !userId) {
        setEscalationCount(0);
        co_return;
    }
    QPointer<NotificationPrompts> self(this);
    const QList<EscalationItem> items = co_await escalations_.fetchUnacked(email, userId);
    if (!self)
        co_return;
    setEscalationCount(int(items.size()));
    if (items.isEmpty())
        co_return;
    if (alert && home_.onboarding().pushEscalations) {
        const QString body =
            items.first().bodyPreview.isEmpty() ? kAcknowledge : items.first().bodyPreview;
        co_await notifications_.showEscalationAlert(escalationTitle(int(items.size())), body,
                                                    kSummaryAlertId, kTimeline);
    }
    if (!self)
        co_return;
    // Named, not temporaries: GCC 12 mishandles temporaries with destructors in co_await.
    HomePresenter::EscalationAction onAck = [this, self](const EscalationItem& item) {
        if (!self)
            return;
        // The result is not shown: the card stays until the sheet is closed. The count follows.
        acknowledge(item);
    };
    HomePresenter::EscalationAction onOpen = [this, self](const EscalationItem& item) {
        if (self)
            home_.openWorkspace(escalationPath(item), std::nullopt, std::nullopt);
    };
    co_await presenter_.showEscalationInbox(items, std::move(onAck), std::move(onOpen));
}

QString NotificationPrompts::escalationPath(const EscalationItem& item) {
    return item.channelSlug ? QStringLiteral("/~") + *item.channelSlug
                            : QStringLiteral("/timeline");
}

QCoro::Task<bool> NotificationPrompts::requestPermission() {
    QPointer<NotificationPrompts> self(this);
    const bool granted = co_await notifications_.requestPermission();
    if (!self || !granted)
        co_return granted;
    co_await notifications_.installPushHandlers(nonEmpty(home_.onboarding().userId));
    if (!self)
        co_return granted;
    co_await notifications_.syncPushToken(home_.onboarding().pushIdentity());
    co_return granted;
}

} // namespace tarvo
