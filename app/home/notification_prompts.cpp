/*
 * Asks the user for notification permission and shows the sheet of waiting escalations, both as
 * coroutines that suspend on the presenter, the notification service or the watch. A granted
 * permission leads on to installing the push handlers and then syncing the token; the prompt's
 * outcome is stored in the onboarding state. A suspension can outlast this object, so a QPointer
 * taken before the first one is tested before members are used again.
 */
#include "notification_prompts.h"

#include "home/escalation_watch.h"
#include "home/home_moves.h"
#include "home/home_presenter.h"
#include "native/notifications/notification_service.h"

#include <QPointer>
#include <memory>

namespace tarvo {

namespace {

std::optional<QString> nonEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Being a free coroutine with by-value parameters, it keeps the watch pointer and the item in its
// own frame, where they survive the return of the callback that started it. A watch that is
// already gone yields false.
QCoro::Task<bool> acknowledgeIfAlive(QPointer<EscalationWatch> watch, EscalationItem item) {
    if (!watch)
        co_return false;
    co_return co_await watch->acknowledge(std::move(item));
}

// What "Open" on the sheet chose, and whether the sheet has closed since.
struct InboxChoice {
    std::optional<QString> path;
    bool closed = false;
};

} // namespace

NotificationPrompts::NotificationPrompts(HomeMoves& home, HomePresenter& presenter,
                                         NotificationService& notifications, EscalationWatch& watch,
                                         QObject* parent)
    : QObject(parent)
    , home_(home)
    , presenter_(presenter)
    , notifications_(notifications)
    , watch_(watch) {}

QCoro::Task<> NotificationPrompts::maybePrompt(bool ready) {
    const OnboardingState& s = home_.onboarding();
    if (!s.completedWorkspaceOpen || s.askedNotificationPermission || !ready)
        co_return;
    QPointer<NotificationPrompts> self(this);
    const std::optional<bool> answer = co_await presenter_.askNotificationPermission();
    if (!self)
        co_return;
    // No answer and a plain no both leave this false, and either way the prompt is marked as asked
    // below.
    bool granted = false;
    if (answer.value_or(false)) {
        granted = co_await requestPermission();
        if (!self)
            co_return;
    }
    // Onboarding is read afresh here: it may have changed while the prompt was open, and a copy of
    // an earlier state would undo that.
    home_.commitOnboarding(home_.onboarding().copyWith(
        {.askedNotificationPermission = true, .notificationPermissionGranted = granted}));
}

QCoro::Task<std::optional<QString>> NotificationPrompts::showEscalationInbox(bool alert,
                                                                             bool openChosen) {
    QPointer<NotificationPrompts> self(this);
    const std::optional<QList<EscalationItem>> items = co_await watch_.refresh(alert);
    if (!self || !items || items->isEmpty())
        co_return std::nullopt;
    // Shared, because the callback may be held longer than this coroutine's frame.
    auto choice = std::make_shared<InboxChoice>();
    // Named, not temporaries: GCC 12 mishandles temporaries with destructors in co_await.
    HomePresenter::EscalationAck onAck =
        [watch = QPointer<EscalationWatch>(&watch_)](const EscalationItem& item) {
            return acknowledgeIfAlive(watch, item);
        };
    HomePresenter::EscalationAction onOpen = [this, self, choice](const EscalationItem& item) {
        // While the sheet is up only the first choice is recorded: an item with slug "ops"
        // followed by one without leaves "/~ops". After the close nobody reads the record any
        // more, so a late call opens its place itself.
        if (!choice->closed) {
            // Opened once the sheet has closed, by whoever asked for it.
            if (!choice->path)
                choice->path = escalationPath(item);
            return;
        }
        if (!self)
            return;
        watch_.actedOn();
        home_.openWorkspace(escalationPath(item), std::nullopt, std::nullopt);
    };
    co_await presenter_.showEscalationInbox(*items, std::move(onAck), std::move(onOpen));
    choice->closed = true;
    if (!self || !choice->path)
        co_return std::nullopt;
    watch_.actedOn();
    if (openChosen)
        home_.openWorkspace(*choice->path, std::nullopt, std::nullopt);
    co_return choice->path;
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
    // A refusal has returned above, so neither push step runs without permission. An empty user id
    // is passed as no id.
    co_await notifications_.installPushHandlers(nonEmpty(home_.onboarding().userId));
    if (!self)
        co_return granted;
    co_await notifications_.syncPushToken(home_.onboarding().pushIdentity());
    co_return granted;
}

} // namespace tarvo
