/*
 * Connects the app to a push distributor over D-Bus in two directions. Outgoing, start() lists the
 * distributors on the bus, settles on one, remembers the unique name of its owner and exports a
 * connector object; registerApp() then asks that distributor for an endpoint, trying the second
 * protocol version before the first. Incoming, the connector checks a call's sender against the
 * remembered owner and turns the call into a signal of the client. start() has to succeed before
 * registerApp() is useful, and since both are coroutines, the client may be destroyed while they
 * wait.
 */
#include "unified_push_client.h"

#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QDBusVirtualObject>
#include <QVariantMap>
#include <algorithm>
#include <qcorodbuspendingcall.h>

namespace tarvo::platform {

namespace {

// Used in coroutines below: GCC 12 miscompiles string literals in coroutine frames.
const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
const QString kListNames = QStringLiteral("ListNames");
const QString kGetNameOwner = QStringLiteral("GetNameOwner");
const QString kDistributorPrefix = QStringLiteral("org.unifiedpush.Distributor.");
const QString kDistributorPath = QStringLiteral("/org/unifiedpush/Distributor");
const QString kDistributor1 = QStringLiteral("org.unifiedpush.Distributor1");
const QString kDistributor2 = QStringLiteral("org.unifiedpush.Distributor2");
const QString kConnectorPath = QStringLiteral("/org/unifiedpush/Connector");
const QString kConnector1 = QStringLiteral("org.unifiedpush.Connector1");
const QString kConnector2 = QStringLiteral("org.unifiedpush.Connector2");
const QString kRegister = QStringLiteral("Register");
const QString kNoBus = QStringLiteral("no session bus");
const QString kNoDistributor = QStringLiteral("no push distributor answered on the session bus");
const QString kNotStarted = QStringLiteral("no push distributor chosen");
const QString kChoose = QStringLiteral("several push distributors are running and none was "
                                       "chosen in the settings");
const QString kChosenAbsent = QStringLiteral("the chosen push distributor is not running: ");
const QString kExportFailed = QStringLiteral("could not export the push connector: ");
// Compared with the "success" entry of a second-version reply and with the first string of a
// first-version reply.
const QString kFailed = QStringLiteral("REGISTRATION_FAILED");
const QString kRefused = QStringLiteral("the distributor refused the registration");
const QString kUnknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
const QString kUnknownInterface = QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface");
const QString kUnknownObject = QStringLiteral("org.freedesktop.DBus.Error.UnknownObject");
const QString kService = QStringLiteral("service");
const QString kToken = QStringLiteral("token");
const QString kDescription = QStringLiteral("description");
const QString kSuccess = QStringLiteral("success");
const QString kReason = QStringLiteral("reason");

// Puts the general text first and the detail after it: the reason "quota" with kRefused gives "the
// distributor refused the registration: quota". An empty reason leaves the general text without a
// dangling colon.
QString reasonOr(const QString& reason, const QString& fallback) {
    return reason.isEmpty() ? fallback : fallback + QStringLiteral(": ") + reason;
}

} // namespace

// The object exported at the connector path. It decodes the incoming methods of both protocol
// versions by hand and emits the client's own signals, so users of the client never see which
// version the distributor speaks.
class UnifiedPushConnector : public QDBusVirtualObject {
public:
    explicit UnifiedPushConnector(UnifiedPushClient& client)
        : client_(client) {}

    // Merely describes the interfaces to tools that ask; calls are dispatched in handleMessage().
    // A method added or changed there needs the same change in this text.
    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.unifiedpush.Connector1\">"
            "<method name=\"Message\"><arg type=\"s\" direction=\"in\"/>"
            "<arg type=\"ay\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/></method>"
            "<method name=\"NewEndpoint\"><arg type=\"s\" direction=\"in\"/>"
            "<arg type=\"s\" direction=\"in\"/></method>"
            "<method name=\"Unregistered\"><arg type=\"s\" direction=\"in\"/></method>"
            "</interface>"
            "<interface name=\"org.unifiedpush.Connector2\">"
            "<method name=\"Message\"><arg type=\"a{sv}\" direction=\"in\"/>"
            "<arg type=\"a{sv}\" direction=\"out\"/></method>"
            "<method name=\"NewEndpoint\"><arg type=\"a{sv}\" direction=\"in\"/>"
            "<arg type=\"a{sv}\" direction=\"out\"/></method>"
            "<method name=\"Unregistered\"><arg type=\"a{sv}\" direction=\"in\"/>"
            "<arg type=\"a{sv}\" direction=\"out\"/></method>"
            "</interface>");
    }

    // Returning false tells Qt that the call was not handled here, which is right for foreign
    // interfaces. Once the interface is one of ours, the result is true and this method sends the
    // reply itself, including the error replies.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const bool v2 = message.interface() == kConnector2;
        if (!v2 && message.interface() != kConnector1)
            return false;
        // Checked before the arguments are looked at, so a call from another sender cannot cause a
        // signal. The sender arrives as a unique bus name, which is why it is compared with the
        // owner and not with the distributor's well-known name.
        if (!client_.fromDistributor(message.service())) {
            connection.send(message.createErrorReply(QDBusError::AccessDenied,
                                                     QStringLiteral("not the push distributor")));
            return true;
        }
        const QVariantList args = message.arguments();
        const QString member = message.member();
        bool handled = true;
        if (v2) {
            // The second version passes one map of named values. It arrives in D-Bus's marshalled
            // form, so qdbus_cast has to unpack it; a call without arguments yields an empty map
            // and thus empty fields.
            const QVariantMap map =
                args.isEmpty() ? QVariantMap() : qdbus_cast<QVariantMap>(args[0]);
            const QString token = map.value(kToken).toString();
            if (member == QLatin1String("NewEndpoint"))
                Q_EMIT client_.newEndpoint(token, map.value(QStringLiteral("endpoint")).toString());
            else if (member == QLatin1String("Message"))
                Q_EMIT client_.message(token, map.value(QStringLiteral("message")).toByteArray(),
                                       map.value(QStringLiteral("id")).toString());
            else if (member == QLatin1String("Unregistered"))
                Q_EMIT client_.unregistered(token);
            else
                handled = false;
            // The reply follows the signal, so directly connected slots have finished by the time
            // the distributor hears back. The second version expects a map as the answer, here an
            // empty one.
            if (handled)
                connection.send(message.createReply(QVariant::fromValue(QVariantMap())));
        } else {
            const auto text = [&](int i) {
                return args.size() > i ? args[i].toString() : QString();
            };
            // The first version passes positional arguments, and the count must match exactly. A
            // "Message" with two arguments falls through to the unknown-method error rather than
            // being delivered without its id.
            if (member == QLatin1String("NewEndpoint") && args.size() == 2)
                Q_EMIT client_.newEndpoint(text(0), text(1));
            else if (member == QLatin1String("Message") && args.size() == 3)
                Q_EMIT client_.message(text(0), args[1].toByteArray(), text(2));
            else if (member == QLatin1String("Unregistered") && args.size() == 1)
                Q_EMIT client_.unregistered(text(0));
            else
                handled = false;
            if (handled)
                connection.send(message.createReply());
        }
        if (!handled)
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, member));
        return true;
    }

private:
    // A plain reference is enough because the client owns the connector and so outlives it.
    UnifiedPushClient& client_;
};

UnifiedPushClient::UnifiedPushClient(QObject* parent)
    : UnifiedPushClient(QDBusConnection::sessionBus(), parent) {}

UnifiedPushClient::UnifiedPushClient(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , bus_(bus) {}

// The object is taken off the bus while the connector still exists; members are destroyed after
// this body. The name is released just when this instance obtained it, since `serviceName_` stays
// empty otherwise.
UnifiedPushClient::~UnifiedPushClient() {
    if (connector_)
        bus_.unregisterObject(kConnectorPath);
    if (!serviceName_.isEmpty())
        bus_.unregisterService(serviceName_);
}

// Until start() has found an owner the stored name is empty, and the first test then refuses
// everyone, even a message whose sender is empty.
bool UnifiedPushClient::fromDistributor(const QString& sender) const {
    return !distributorOwner_.isEmpty() && sender == distributorOwner_;
}

// An empty optional means the bus could not be asked; an empty list means it answered and no
// distributor runs. The connection is taken by value because the coroutine still needs it after
// the caller's expression has ended.
QCoro::Task<std::optional<QStringList>> UnifiedPushClient::runningDistributors(QDBusConnection bus,
                                                                               int timeoutMs) {
    if (!bus.isConnected())
        co_return std::nullopt;
    QDBusPendingReply<QStringList> names = co_await bus.asyncCall(
        QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, kListNames), timeoutMs);
    if (names.isError())
        co_return std::nullopt;
    QStringList distributors;
    for (const QString& name : names.value()) {
        if (name.startsWith(kDistributorPrefix))
            distributors << name;
    }
    // The bus promises no order, so sorting gives callers the same list for the same set of names.
    std::sort(distributors.begin(), distributors.end());
    co_return distributors;
}

// The strings are taken by value so that they survive the suspensions. Failures before the owner
// is known leave an earlier distributor and owner in place.
QCoro::Task<QString> UnifiedPushClient::start(QString serviceName, QString chosen) {
    needsChoice_ = false;
    if (!bus_.isConnected())
        co_return kNoBus;
    // The client can be deleted while a call is pending. After each wait this pointer is tested
    // before a member is touched; in that case the coroutine ends with the no-bus text.
    const QPointer<UnifiedPushClient> self(this);
    const std::optional<QStringList> distributors =
        co_await runningDistributors(bus_, callTimeoutMs_);
    if (!self)
        co_return kNoBus;
    if (!distributors || distributors->isEmpty())
        co_return kNoDistributor;
    // The push endpoint goes to whoever is picked: the user's choice, or the only one there is.
    QString picked;
    if (!chosen.isEmpty()) {
        if (!distributors->contains(chosen))
            co_return kChosenAbsent + chosen;
        picked = chosen;
    } else if (distributors->size() == 1) {
        picked = distributors->first();
    } else {
        needsChoice_ = true;
        co_return kChoose;
    }
    // A well-known name such as "org.unifiedpush.Distributor.x" has to be resolved to its owner's
    // unique name, for example ":1.42", because that is what incoming messages carry. If the
    // distributor restarts it gets another unique name, and its calls are refused until start()
    // runs again.
    QDBusMessage ownerCall =
        QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, kGetNameOwner);
    ownerCall << picked;
    QDBusPendingReply<QString> owner = co_await bus_.asyncCall(ownerCall, callTimeoutMs_);
    if (!self)
        co_return kNoBus;
    if (owner.isError())
        co_return reasonOr(owner.error().message(), kNoDistributor);
    distributorName_ = picked;
    distributorOwner_ = owner.value();

    // A repeated start() keeps the object already exported. After a failed export the pointer is
    // cleared, so the next start() tries again and the destructor does not unregister an object
    // that was never there.
    if (!connector_) {
        connector_ = std::make_unique<UnifiedPushConnector>(*this);
        if (!bus_.registerVirtualObject(kConnectorPath, connector_.get())) {
            connector_.reset();
            co_return kExportFailed + bus_.lastError().message();
        }
    }
    // The distributor calls us back by this name; a second instance of the app may own it
    // already, in which case the unique name still reaches this one.
    if (serviceName_.isEmpty() && bus_.registerService(serviceName))
        serviceName_ = serviceName;
    co_return QString();
}

QCoro::Task<QString> UnifiedPushClient::registerApp(QString token, QString description) {
    if (distributorName_.isEmpty())
        co_return kNotStarted;
    const QPointer<UnifiedPushClient> self(this);
    // Without the well-known name the distributor is given the connection's unique name, such as
    // ":1.57", which reaches this process but is valid just for this connection.
    const QString service = serviceName_.isEmpty() ? bus_.baseService() : serviceName_;

    QDBusMessage v2 = QDBusMessage::createMethodCall(distributorName_, kDistributorPath,
                                                     kDistributor2, kRegister);
    QVariantMap args{{kService, service}, {kToken, token}, {kDescription, description}};
    v2 << QVariant::fromValue(args);
    QDBusPendingReply<QVariantMap> second = co_await bus_.asyncCall(v2, callTimeoutMs_);
    if (!self)
        co_return kNoBus;
    if (!second.isError()) {
        const QVariantMap result = second.value();
        // Just the explicit failure text counts as a refusal; another value or a missing entry is
        // taken as success.
        if (result.value(kSuccess).toString() == kFailed)
            co_return reasonOr(result.value(kReason).toString(), kRefused);
        co_return QString();
    }
    // These three errors mean that the distributor does not offer the second version, so the first
    // is tried. Other errors, a timeout among them, end here: the distributor may know the
    // interface and have acted on the request already.
    const QString error = second.error().name();
    if (error != kUnknownMethod && error != kUnknownInterface && error != kUnknownObject)
        co_return reasonOr(second.error().message(), kRefused);

    QDBusMessage v1 = QDBusMessage::createMethodCall(distributorName_, kDistributorPath,
                                                     kDistributor1, kRegister);
    v1 << service << token << description;
    QDBusPendingReply<QString, QString> first = co_await bus_.asyncCall(v1, callTimeoutMs_);
    if (!self)
        co_return kNoBus;
    if (first.isError())
        co_return reasonOr(first.error().message(), kRefused);
    // The first version answers with two strings, the result and the reason, where the second uses
    // named entries.
    if (first.argumentAt<0>() == kFailed)
        co_return reasonOr(first.argumentAt<1>(), kRefused);
    co_return QString();
}

} // namespace tarvo::platform
