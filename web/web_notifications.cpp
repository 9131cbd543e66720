/*
 * Takes over a profile's notification presenter and passes each page notification to the app's
 * presenter under a numeric id. The engine's notification object stays in a map under that id, so
 * a later click() can find it and send the click back to the page.
 */
#include "web/web_notifications.h"

#include <QPointer>
#include <QWebEngineNotification>
#include <QWebEngineProfile>

namespace tarvo {

namespace {

const char* const kObjectName = "tarvo.webNotifications";
const QString kPayloadPrefix = QStringLiteral("tarvo-web-notification:");
// A page that raises alerts in a loop keeps only its newest ones.
constexpr std::size_t kKept = 50;

} // namespace

// The lookup goes by object name, so the constructor must set that name or each call would make
// another presenter.
WebNotifications* WebNotifications::of(QWebEngineProfile* profile) {
    if (auto* existing = profile->findChild<WebNotifications*>(QLatin1String(kObjectName),
                                                               Qt::FindDirectChildrenOnly))
        return existing;
    return new WebNotifications(profile);
}

WebNotifications::WebNotifications(QWebEngineProfile* profile)
    : QObject(profile) {
    setObjectName(QLatin1String(kObjectName));
    const QPointer<WebNotifications> self(this);
    profile->setNotificationPresenter([self](std::unique_ptr<QWebEngineNotification> notification) {
        if (self)
            self->present(std::move(notification));
    });
}

WebNotifications::~WebNotifications() = default;

QString WebNotifications::payloadFor(int id) {
    return kPayloadPrefix + QString::number(id);
}

int WebNotifications::idFromPayload(const QString& payload) {
    if (!payload.startsWith(kPayloadPrefix))
        return 0;
    bool ok = false;
    const int id = payload.mid(kPayloadPrefix.size()).toInt(&ok);
    // "tarvo-web-notification:1048576" gives 1048576, the first id; the same prefix with 12 gives
    // 0, as 12 is below kFirstId.
    return ok && id >= kFirstId ? id : 0;
}

void WebNotifications::present(std::unique_ptr<QWebEngineNotification> notification) {
    if (!presenter_) {
        notification->close();
        return;
    }
    // A page raising the same tag again replaces its alert, as in a browser.
    int id = 0;
    if (!notification->tag().isEmpty()) {
        for (const auto& [shownId, shown] : shown_) {
            if (shown->matches(notification.get())) {
                id = shownId;
                break;
            }
        }
    }
    if (id == 0)
        id = nextId_++;
    notification->show();
    const QString title = notification->title();
    const QString body = notification->message();
    shown_[id] = std::move(notification);
    // A new id is the highest in the map, so the 51st entry pushes out the lowest id, and click()
    // on that one then returns false.
    while (shown_.size() > kKept)
        shown_.erase(shown_.begin());
    presenter_(title, body, id);
}

bool WebNotifications::click(int id) {
    const auto it = shown_.find(id);
    if (it == shown_.end())
        return false;
    it->second->click();
    return true;
}

} // namespace tarvo
