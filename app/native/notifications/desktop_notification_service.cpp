/*
 * Raises, replaces and withdraws alerts on the desktop's notification server and routes clicks on
 * them back to the app. The show methods meet in show(), which builds the request, waits for the
 * server's id and records the alert in shown_ (by the server's id) and serverIds_ (by ours).
 * onAction() and onClosed() then look incoming signals up by the server's id. Those signals are
 * connected in initialize(), which show() runs itself if nobody has yet. With a store set, the
 * server's ids are saved too, so that a later run can recognise a click on an alert it did not
 * raise.
 */
#include "desktop_notification_service.h"

#include "native/notifications/do_not_disturb.h"
#include "native/push/push_handlers.h"
#include "platform/notifications/local_notifications.h"
#include "platform/preferences/preference_store.h"

#include <QCoreApplication>
#include <QDebug>

namespace tarvo {

namespace {

// Used in coroutines below: GCC 12 miscompiles string literals in coroutine frames.
const QString kAppName = QStringLiteral("TARVO");
const QString kIcon = QStringLiteral("tarvo");
const QString kDefaultAction = QStringLiteral("default");
const QString kOpenAction = QStringLiteral("open");
const QString kAcknowledgeAction = QStringLiteral("acknowledge");
const QString kSoundHint = QStringLiteral("sound-name");
const QString kSuppressSoundHint = QStringLiteral("suppress-sound");
const QString kEscalationSound = QStringLiteral("message-new-instant");
const QString kHeld = QStringLiteral("NotificationService: do not disturb holds an alert");
const QString kDesktopEntryHint = QStringLiteral("desktop-entry");
const QString kCategoryHint = QStringLiteral("category");
const QString kImReceived = QStringLiteral("im.received");
const QString kUrgencyHint = QStringLiteral("urgency");
const QString kTarvoCategoryHint = QStringLiteral("x-tarvo-category");
const QString kMessageCategory = QStringLiteral("TARVO_MESSAGE");
const QString kEscalationCategory = QStringLiteral("TARVO_ESCALATION");
// Translated at each call: a namespace constant would be initialised before main, when no
// translator is installed yet.
QString kNoServer() {
    return QCoreApplication::translate("tarvo::DesktopNotificationService",
                                       "No notification service answered on the session bus");
}
const QString kShowFailed = QStringLiteral("NotificationService: the alert was not shown: ");

const QString kShownKey = QStringLiteral("tarvo.notifications.shown");
// Enough for the alerts a run leaves behind; older ids are long gone from the screen.
constexpr int kRememberedAlerts = 32;

// Typed uchar because the notification specification defines urgency as a byte, and
// QVariant::fromValue keeps the type it is given.
constexpr uchar kUrgencyNormal = 1;
constexpr uchar kUrgencyCritical = 2;

} // namespace

QString DesktopNotificationService::desktopEntry() {
    return QStringLiteral("tarvo");
}

DesktopNotificationService::DesktopNotificationService(platform::LocalNotifications* server,
                                                       PushBootstrap* bootstrap, PushHandlers* push,
                                                       QString deviceModel, QObject* parent)
    : NotificationService(parent)
    , server_(server)
    , push_(push)
    , registration_(bootstrap, std::move(deviceModel)) {}

QCoro::Task<> DesktopNotificationService::initialize() {
    // A repeated call stops here, so the signals are connected once and a click is not handled
    // twice.
    if (initialized_)
        co_return;
    if (server_) {
        connect(server_, &platform::LocalNotifications::actionInvoked, this,
                &DesktopNotificationService::onAction);
        connect(server_, &platform::LocalNotifications::activationToken, this,
                [this](quint32 id, const QString& token, const QString& server) {
                    // The token waits here until onAction() takes it, so it has to arrive before
                    // the action; otherwise onActivate gets an empty string. Ids not in shown_ are
                    // let through, because a click on an earlier run's alert passes its token on
                    // as well.
                    if (!fromElsewhere(id, server))
                        tokens_.insert(id, token);
                });
        connect(server_, &platform::LocalNotifications::closed, this,
                [this](quint32 id, quint32, const QString& server) { onClosed(id, server); });
        // The alerts went with the server that showed them; a new one numbers its own afresh.
        connect(server_, &platform::LocalNotifications::serverChanged, this, [this] {
            shown_.clear();
            serverIds_.clear();
            tokens_.clear();
        });
    }
    initialized_ = true;
}

QCoro::Task<std::optional<QString>> DesktopNotificationService::consumeLaunchPayload() {
    co_return std::nullopt;
}

QCoro::Task<bool> DesktopNotificationService::requestPermission() {
    if (!server_) {
        unavailableReason_ = kNoServer();
        co_return false;
    }
    // The service may be destroyed while the coroutine is suspended, so self is checked after the
    // wait and before a member is touched.
    const QPointer<DesktopNotificationService> self(this);
    const std::optional<QString> name = co_await server_->serverName();
    if (!self)
        co_return false;
    // Cleared on success, so that permissionProblem() does not go on reporting an earlier failure.
    unavailableReason_ = name ? QString() : kNoServer();
    co_return name.has_value();
}

QCoro::Task<bool> DesktopNotificationService::syncPushToken(std::optional<QString> identity) {
    const QPointer<DesktopNotificationService> self(this);
    const std::optional<QString> token = co_await registration_.fetchPlatformDeviceToken();
    if (!self || !token || token->isEmpty())
        co_return false;
    co_return co_await registration_.registerToken(*token, identity);
}

QCoro::Task<> DesktopNotificationService::installPushHandlers(std::optional<QString> userId) {
    if (!push_)
        co_return;
    // This copies the callback as it is now, so onPayload has to be set first; a later assignment
    // does not change the copy handed over.
    std::function<void(const QString&)> handler = onPayload;
    co_await push_->install(this, std::move(handler), userId);
}

QCoro::Task<bool> DesktopNotificationService::showWorkspaceAlert(QString title, QString body,
                                                                 int id, QString payload) {
    // Held, not queued: what it announced waits in the workspace, and the update check asks
    // again on its own.
    if (doNotDisturb_ && doNotDisturb_->isActive()) {
        qDebug().noquote() << kHeld;
        co_return false;
    }
    co_return co_await show(title, body, id, payload, false, QString());
}

QCoro::Task<bool> DesktopNotificationService::showEscalationAlert(QString title, QString body,
                                                                  int id, QString payload) {
    co_return co_await show(title, body, id, payload, true, QString());
}

QCoro::Task<bool> DesktopNotificationService::showEscalationAlertFor(QString escalationId,
                                                                     QString title, QString body,
                                                                     int id, QString payload) {
    co_return co_await show(title, body, id, payload, true, escalationId);
}

void DesktopNotificationService::useAlertSettings(DoNotDisturb* doNotDisturb,
                                                  platform::PreferenceStore* store) {
    doNotDisturb_ = doNotDisturb;
    settings_ = store;
}

bool DesktopNotificationService::pushConfigured() const {
    return push_ && push_->isInstalled();
}

void DesktopNotificationService::withdraw(int id) {
    // take() gives 0 when nothing is recorded for this id, and servers do not use 0 as an id, so 0
    // can mean that there is nothing to close.
    const quint32 serverId = serverIds_.take(id);
    if (serverId == 0)
        return;
    // The entries go before the server is asked to close the alert, so the closed signal that
    // follows finds nothing left to remove.
    shown_.remove(serverId);
    tokens_.remove(serverId);
    if (server_)
        server_->close(serverId);
}

void DesktopNotificationService::withdrawAll() {
    // The ids are copied out before the maps are emptied, so a closed signal that arrives during
    // the loop cannot disturb the iteration.
    const QList<quint32> ids = shown_.keys();
    shown_.clear();
    serverIds_.clear();
    tokens_.clear();
    for (const quint32 id : ids) {
        if (server_)
            server_->close(id, true);
    }
}

void DesktopNotificationService::rememberAlertsIn(platform::PreferenceStore* store) {
    store_ = store;
    earlier_.clear();
    if (!store_)
        return;
    const QStringList ids =
        store_->getString(kShownKey).value_or(QString()).split(u',', Qt::SkipEmptyParts);
    for (const QString& text : ids) {
        // Entries that are not numbers, and 0, are skipped: "12,x,0,7" gives 12 and 7.
        bool ok = false;
        const quint32 id = text.toUInt(&ok);
        if (ok && id != 0)
            earlier_ << id;
    }
}

// Moves the id to the end of the saved list and drops the oldest from the front. With 32 ids
// saved, a new one makes 33 and the first goes; an id already in the list only changes place.
// Closing an alert does not shorten the list, so an id stays until newer ones push it out.
void DesktopNotificationService::remember(quint32 serverId) {
    if (!store_)
        return;
    QStringList ids =
        store_->getString(kShownKey).value_or(QString()).split(u',', Qt::SkipEmptyParts);
    const QString text = QString::number(serverId);
    ids.removeAll(text);
    ids << text;
    while (ids.size() > kRememberedAlerts)
        ids.removeFirst();
    store_->setString(kShownKey, ids.join(u','));
}

platform::LocalNotification DesktopNotificationService::request(const QString& title,
                                                                const QString& body, int id,
                                                                bool escalation,
                                                                const QString& escalationId) const {
    platform::LocalNotification n;
    // 0 when we have no alert recorded for this id, which asks the server for a new one; otherwise
    // the server's id of the alert to replace.
    n.replacesId = serverIds_.value(id, 0);
    n.appName = kAppName;
    n.appIcon = kIcon;
    n.summary = title;
    n.body = body;
    // Keys and labels alternate: the key comes back to onAction(), the label is for the user.
    n.actions = QStringList{kDefaultAction, tr("Open")};
    n.hints.insert(kDesktopEntryHint, desktopEntry());
    n.hints.insert(kCategoryHint, kImReceived);
    n.hints.insert(kUrgencyHint,
                   QVariant::fromValue(escalation ? kUrgencyCritical : kUrgencyNormal));
    n.hints.insert(kTarvoCategoryHint, escalation ? kEscalationCategory : kMessageCategory);
    if (escalation) {
        // Servers show the default action as a click on the alert, not as a button.
        n.buttons = QStringList{kOpenAction, tr("Open")};
        // Without an escalation id there would be nothing for onAction() to pass to onAcknowledge,
        // so the button is left out.
        if (!escalationId.isEmpty())
            n.buttons << kAcknowledgeAction << tr("Acknowledge");
        // The sound stays on without a settings store or a saved value; a saved false is what asks
        // the server for silence.
        if (!settings_ || settings_->getBool(escalationSoundKey).value_or(true))
            n.hints.insert(kSoundHint, kEscalationSound);
        else
            n.hints.insert(kSuppressSoundHint, true);
    }
    return n;
}

// The strings are taken by value because the coroutine frame must own them across its waits; a
// reference could dangle before the payload is stored in shown_.
QCoro::Task<bool> DesktopNotificationService::show(QString title, QString body, int id,
                                                   QString payload, bool escalation,
                                                   QString escalationId) {
    const QPointer<DesktopNotificationService> self(this);
    if (!initialized_)
        co_await initialize();
    if (!self || !server_)
        co_return false;
    const platform::LocalNotification n = request(title, body, id, escalation, escalationId);
    const std::optional<quint32> serverId = co_await server_->notify(n);
    if (!self)
        co_return false;
    if (!serverId) {
        qDebug().noquote() << kShowFailed + (server_ ? server_->lastError() : QString());
        co_return false;
    }
    // A server may give a new id even when asked to replace; forget the old entry then.
    if (n.replacesId != 0 && n.replacesId != *serverId)
        shown_.remove(n.replacesId);
    shown_.insert(*serverId, Shown{id, payload, escalationId, server_->lastServer()});
    // Overwrites the old mapping. If our id 5 was shown as 40 and the server answers the
    // replacement with 41, then 40 has left shown_ and 5 now maps to 41, so a late closed signal
    // for 40 changes neither map.
    serverIds_.insert(id, *serverId);
    // The server may reuse a number from an earlier run. Once this run has raised it, it must not
    // count as an earlier alert, even after its shown_ entry is gone.
    earlier_.removeAll(*serverId);
    remember(*serverId);
    co_return true;
}

bool DesktopNotificationService::fromElsewhere(quint32 serverId, const QString& server) const {
    // Rejects a signal only for a known alert whose recorded server name differs: if 40 was shown
    // by :1.20, a signal about 40 from :1.35 is refused. Unknown ids and entries with no recorded
    // name give false, and the callers decide what to do with them.
    const auto it = shown_.constFind(serverId);
    return it != shown_.constEnd() && !it->server.isEmpty() && it->server != server;
}

void DesktopNotificationService::onAction(quint32 serverId, const QString& action,
                                          const QString& server) {
    if (fromElsewhere(serverId, server))
        return;
    if (action == kAcknowledgeAction) {
        // No activation: acknowledging leaves the window where it is.
        tokens_.remove(serverId);
        // value() gives an empty Shown for an unknown id, so an acknowledgement of an alert not
        // raised by this run ends without a callback.
        const QString escalationId = shown_.value(serverId).escalationId;
        if (!escalationId.isEmpty() && onAcknowledge)
            onAcknowledge(escalationId);
        return;
    }
    if (action != kDefaultAction && action != kOpenAction)
        return;
    const auto it = shown_.constFind(serverId);
    // A match also removes the id from earlier_, so a second action on the same earlier alert is
    // ignored.
    if (it == shown_.constEnd()) {
        // One of ours from an earlier run: what it pointed at is no longer known here.
        if (earlier_.removeAll(serverId) > 0) {
            if (onActivate)
                onActivate(tokens_.take(serverId));
            if (onEarlierAlert)
                onEarlierAlert();
        }
        // Otherwise another program's notification.
        return;
    }
    // Copied before the callbacks run: onActivate may lead to the alert being withdrawn, which
    // would leave the iterator dangling.
    const QString payload = it->payload;
    if (onActivate)
        onActivate(tokens_.take(serverId));
    if (!payload.isEmpty() && onPayload)
        onPayload(payload);
}

void DesktopNotificationService::onClosed(quint32 serverId, const QString& server) {
    if (fromElsewhere(serverId, server))
        return;
    tokens_.remove(serverId);
    const auto it = shown_.constFind(serverId);
    if (it == shown_.constEnd())
        return;
    // Two overlapping shows of our id 5 can leave both 40 and 41 in shown_, with 5 mapped to 41.
    // Closing 40 must then keep the mapping, or withdraw(5) would no longer find 41.
    if (serverIds_.value(it->id) == serverId)
        serverIds_.remove(it->id);
    shown_.erase(it);
}

} // namespace tarvo
