/*
 * Asks for notification permission on a button press and shows the answer in the button's caption
 * and the status callback. The asking, and the test alert that follows a grant, happen inside the
 * callback given at construction. A press on "Send test alert" therefore runs the same request
 * again.
 */
#include "notifications_card.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>

namespace tarvo {

namespace {

// Used in coroutines: GCC 12 mishandles string literals in their frames.
QString kAuthorised() {
    return QCoreApplication::translate("tarvo::NotificationsCard", "Notifications authorized");
}
QString kDenied() {
    return QCoreApplication::translate("tarvo::NotificationsCard",
                                       "Notification permission denied");
}

} // namespace

NotificationsCard::NotificationsCard(DaypartController* daypart,
                                     std::function<QCoro::Task<bool>()> ask,
                                     std::function<void(const QString&)> status, QWidget* parent)
    : QObject(parent)
    , ask_(std::move(ask))
    , status_(std::move(status)) {
    card_ = actionCard(
        daypart, QStringLiteral("tarvo.hub.notifications"), TarvoIconKind::bell,
        QCoreApplication::translate("tarvo::NotificationsCard", "Notifications"),
        tr("Desktop notifications now; escalations reach a closed app through UnifiedPush "
           "when a distributor is chosen in Settings"),
        QCoreApplication::translate("tarvo::NotificationsCard", "Enable notifications"), true,
        parent);
    connect(card_.button, &QPushButton::clicked, this, [this] { enable(); });
}

QCoro::Task<> NotificationsCard::enable() {
    // Calling an empty std::function throws, so without a callback the press does nothing.
    if (!ask_)
        co_return;
    // The permission prompt can outlast the card, so the button and callback are touched only if
    // the card still exists.
    const QPointer<NotificationsCard> self(this);
    const bool granted = co_await ask_();
    if (!self)
        co_return;
    card_.button->setText(granted ? tr("Send test alert") : tr("Enable notifications"));
    status_(granted ? kAuthorised() : kDenied());
}

} // namespace tarvo
