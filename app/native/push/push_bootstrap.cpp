/*
 * Obtains the UnifiedPush endpoint that serves as the device's push token and passes on the
 * messages sent to it. deviceToken() first has ensureInitialized() start the client and connect
 * its signals, then registers the app and waits if no endpoint is known yet. The endpoint arrives
 * through onEndpoint(), which keeps it in endpoint_ for later calls and announces a change.
 * Signals that carry another instance token are ignored.
 */
#include "push_bootstrap.h"

#include "platform/preferences/preference_store.h"
#include "platform/push/unified_push_client.h"

#include <QDebug>
#include <QPointer>
#include <QUuid>
#include <chrono>
#include <qcorosignal.h>

namespace tarvo {

namespace {

// Used in coroutines below: GCC 12 miscompiles string literals in coroutine frames.
const QString kStartFailed = QStringLiteral("PushBootstrap: %1; push stays off until the next "
                                            "start (it needs a UnifiedPush distributor on the "
                                            "session bus)");
const QString kTokenFailed = QStringLiteral("PushBootstrap.deviceToken failed: ");
const QString kNoEndpoint = QStringLiteral("the distributor sent no endpoint");
const QString kInstanceKey = QStringLiteral("tarvo.push.instance");
const QString kDescription = QStringLiteral("TARVO");
const QString kNoClient = QStringLiteral("no push client");

} // namespace

QString PushBootstrap::serviceName() {
    return QStringLiteral("com.halvern.tarvo");
}

PushBootstrap::PushBootstrap(platform::UnifiedPushClient* client,
                             platform::PreferenceStore* preferences, QObject* parent)
    : QObject(parent)
    , client_(client)
    , preferences_(preferences) {}

QString PushBootstrap::instanceToken() {
    // Stable across runs so the distributor keeps handing out the same endpoint.
    QString token =
        preferences_ ? preferences_->getString(kInstanceKey).value_or(QString()) : QString();
    if (token.isEmpty()) {
        token = QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (preferences_)
            preferences_->setString(kInstanceKey, token);
    }
    return token;
}

QCoro::Task<bool> PushBootstrap::ensureInitialized() {
    if (ready_)
        co_return true;
    if (attempted_)
        co_return false;
    // Set before the wait below, so a call made while start() is still running returns false and
    // does not start the client a second time.
    attempted_ = true;
    if (!client_) {
        qDebug().noquote() << kStartFailed.arg(kNoClient);
        co_return false;
    }
    const QPointer<PushBootstrap> self(this);
    const QString chosen =
        preferences_ ? preferences_->getString(distributorKey).value_or(QString()) : QString();
    const QString error = co_await client_->start(serviceName(), chosen);
    if (!self)
        co_return false;
    if (!error.isEmpty()) {
        qDebug().noquote() << kStartFailed.arg(error);
        // When the client needs a choice, the flag is cleared so that a later call tries again and
        // rereads distributorKey. After another error it stays set, and later calls return false
        // at once.
        if (client_->needsChoice())
            attempted_ = false;
        co_return false;
    }
    const QString token = instanceToken();
    // Connected only after a successful start, so that a retry after a failed one does not connect
    // the same handlers twice.
    connect(client_, &platform::UnifiedPushClient::newEndpoint, this,
            [this, token](const QString& t, const QString& endpoint) {
                if (t == token)
                    onEndpoint(t, endpoint);
            });
    connect(client_, &platform::UnifiedPushClient::message, this,
            [this, token](const QString& t, const QByteArray& body, const QString&) {
                if (t == token)
                    Q_EMIT messageReceived(body);
            });
    connect(client_, &platform::UnifiedPushClient::unregistered, this,
            [this, token](const QString& t) {
                // With endpoint_ empty, the next deviceToken() registers again instead of
                // returning an endpoint that no longer works.
                if (t == token)
                    endpoint_.clear();
            });
    ready_ = true;
    co_return true;
}

void PushBootstrap::onEndpoint(const QString&, const QString& endpoint) {
    if (endpoint.isEmpty() || endpoint == endpoint_)
        return;
    // Only a change from one endpoint to another is a refresh. Going from empty to A emits
    // nothing, as deviceToken() returns A; A again has already returned above; A to B emits B.
    const bool refresh = !endpoint_.isEmpty();
    endpoint_ = endpoint;
    if (refresh)
        Q_EMIT tokenRefreshed(endpoint);
}

QCoro::Task<std::optional<QString>> PushBootstrap::deviceToken() {
    const QPointer<PushBootstrap> self(this);
    if (!co_await ensureInitialized() || !self)
        co_return std::nullopt;
    // A copy: GCC 12 moves from a member named in co_return.
    if (!endpoint_.isEmpty())
        co_return QString(endpoint_);
    // Start-up, a healthy session and the settings page may all ask at once: one registration.
    if (!registering_) {
        registering_ = true;
        const QString token = instanceToken();
        const QString error = co_await client_->registerApp(token, kDescription);
        if (!self)
            co_return std::nullopt;
        // Cleared before the error is looked at, so that the next call can register again after a
        // failure.
        registering_ = false;
        if (!error.isEmpty()) {
            qDebug().noquote() << kTokenFailed + error;
            co_return std::nullopt;
        }
    }
    // The distributor may answer with the endpoint before or after the call returns.
    if (endpoint_.isEmpty()) {
        co_await qCoro(client_, &platform::UnifiedPushClient::newEndpoint,
                       std::chrono::milliseconds(endpointWaitMs_));
        if (!self)
            co_return std::nullopt;
    }
    // Still empty after a timeout, or when the signal that ended the wait carried another instance
    // token, since such an endpoint is not stored.
    if (endpoint_.isEmpty()) {
        qDebug().noquote() << kTokenFailed + kNoEndpoint;
        co_return std::nullopt;
    }
    co_return QString(endpoint_);
}

} // namespace tarvo
