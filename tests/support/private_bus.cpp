/*
 * Runs a dbus-daemon as a child process and plays two D-Bus services on it, a notification server
 * and a push distributor. start() launches the daemon and reads the bus address from its standard
 * output; connect() needs that address, so it comes second. Each service takes one of those
 * connections in serve(), which registers it as a virtual object, so calls to its path arrive in
 * handleMessage(). There the calls are recorded in public lists for a test to read and then
 * answered, while signals and connector calls go out over the same connection.
 */
#include "private_bus.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QUuid>

namespace tarvo::test {

// Qt keeps named connections in a process-wide registry, so dropping the QDBusConnection copies
// alone would not close them. They are closed by name before the daemon is killed, so that none is
// still open when its bus disappears.
PrivateBus::~PrivateBus() {
    for (const QString& name : names_)
        QDBusConnection::disconnectFromBus(name);
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.kill();
        daemon_.waitForFinished(3000);
    }
}

bool PrivateBus::start() {
    return start(QString());
}

bool PrivateBus::start(const QString& serviceDir) {
    QStringList arguments{QStringLiteral("--session")};
    // With a service directory the `--session` argument gives way to a configuration file, whose
    // include of session.conf brings the usual session settings back. The directory must exist and
    // be writable, because bus.conf is written into it.
    if (!serviceDir.isEmpty()) {
        // The desktop's session bus, searching `serviceDir` too.
        config_ = serviceDir + QStringLiteral("/bus.conf");
        QFile file(config_);
        if (!file.open(QIODevice::WriteOnly)) {
            error_ = QStringLiteral("could not write ") + config_;
            return false;
        }
        file.write(QStringLiteral(
                       "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                       "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/"
                       "busconfig.dtd\">\n<busconfig><include>/usr/share/dbus-1/session.conf"
                       "</include><servicedir>%1</servicedir></busconfig>\n")
                       .arg(serviceDir)
                       .toUtf8());
        // Closing flushes the buffered text; the daemon must find the whole file when it starts.
        file.close();
        arguments = {QStringLiteral("--config-file=") + config_};
    }
    // `--nofork` keeps the daemon as the direct child, so that kill() in the destructor reaches
    // it. `--print-address=1` makes it write its address to file descriptor 1, which the loop
    // below reads.
    arguments << QStringLiteral("--nofork") << QStringLiteral("--nopidfile")
              << QStringLiteral("--print-address=1");
    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    daemon_.setArguments(arguments);
    daemon_.start();
    if (!daemon_.waitForStarted(5000)) {
        error_ = QStringLiteral("dbus-daemon did not start: ") + daemon_.errorString();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    QByteArray out;
    // The address may arrive in pieces, so output is gathered until a newline shows that the line
    // is complete, in waits of at most 200 ms and for about five seconds in all.
    while (!out.contains('\n') && clock.elapsed() < 5000) {
        daemon_.waitForReadyRead(200);
        out += daemon_.readAllStandardOutput();
    }
    address_ = QString::fromUtf8(out).trimmed();
    if (address_.isEmpty()) {
        error_ = QStringLiteral("dbus-daemon printed no address");
        return false;
    }
    return true;
}

QDBusConnection PrivateBus::connect(const QString& name) {
    // connectToBus() hands back the existing connection when a name is already known. The random
    // suffix makes two calls with the same `name` give two separate peers.
    const QString unique = name + QUuid::createUuid().toString(QUuid::Id128);
    names_ << unique;
    return QDBusConnection::connectToBus(address_, unique);
}

// --- notification server -------------------------------------------------------------------

namespace {
const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

TestNotificationServer::~TestNotificationServer() {
    // The name goes with the server, so a later test finds no server at all.
    if (bus_.isConnected()) {
        // This is reached only with a live connection: a server that never served still holds the
        // unconnected placeholder its member starts with.
        bus_.unregisterService(kNotifications);
        bus_.unregisterObject(kNotificationsPath);
    }
}

bool TestNotificationServer::serve(QDBusConnection bus) {
    bus_ = bus;
    // The object is registered before the name, so a client that sees the name appear can call it
    // at once. If the object cannot be registered, the name is not requested.
    return bus_.registerVirtualObject(kNotificationsPath, this) &&
           bus_.registerService(kNotifications);
}

QString TestNotificationServer::introspect(const QString&) const {
    return QStringLiteral("<interface name=\"org.freedesktop.Notifications\"/>");
}

// Returning false leaves the message to Qt, which answers with an error; returning true means that
// it has been dealt with here.
bool TestNotificationServer::handleMessage(const QDBusMessage& message,
                                           const QDBusConnection& connection) {
    if (message.interface() != kNotifications)
        return false;
    // Claiming the message without a reply keeps Qt from sending an error, so the caller waits
    // until its own timeout. Nothing is recorded either.
    if (silent_)
        return true;
    const QVariantList a = message.arguments();
    if (message.member() == QLatin1String("GetServerInformation")) {
        connection.send(
            message.createReply(QVariantList{QStringLiteral("test-server"), QStringLiteral("tarvo"),
                                             QStringLiteral("1"), QStringLiteral("1.2")}));
        return true;
    }
    if (message.member() == QLatin1String("GetCapabilities")) {
        connection.send(message.createReply(QVariant(capabilities)));
        return true;
    }
    // A Notify with another number of arguments falls through to the UnknownMethod error at the
    // end.
    if (message.member() == QLatin1String("Notify") && a.size() == 8) {
        Notify n;
        n.appName = a[0].toString();
        n.replacesId = a[1].toUInt();
        n.appIcon = a[2].toString();
        n.summary = a[3].toString();
        n.body = a[4].toString();
        n.actions = a[5].toStringList();
        // The dictionary arrives still marshalled as a QDBusArgument, so it has to be cast rather
        // than read with toMap().
        n.hints = qdbus_cast<QVariantMap>(a[6]);
        n.expireTimeout = a[7].toInt();
        // A replacement keeps its id and uses up no new one: the first call with `replacesId` 0
        // gets 100, a call replacing 100 gets 100 again, and the next with 0 gets 101.
        n.id = n.replacesId ? n.replacesId : nextId_++;
        notified << n;
        // An id that is shown again after a close counts as on screen again, so its close record
        // is dropped.
        closedByClient.removeAll(n.id);
        connection.send(message.createReply(QVariant::fromValue(n.id)));
        return true;
    }
    if (message.member() == QLatin1String("CloseNotification") && a.size() == 1) {
        const quint32 id = a[0].toUInt();
        closedByClient << id;
        connection.send(message.createReply());
        // The reply goes out before the signal. Reason 3 tells the client that its own call closed
        // the notification, unlike the default 2 used by tests.
        close(id, 3);
        return true;
    }
    connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
    return true;
}

// A replacement adds another entry with the same id to `notified`, so ids are listed once, in
// order of first appearance. Entries 100, 101, 100 with 101 closed by the client give just 100.
QList<quint32> TestNotificationServer::onScreen() const {
    QList<quint32> ids;
    for (const Notify& n : notified) {
        if (!ids.contains(n.id) && !closedByClient.contains(n.id))
            ids << n.id;
    }
    return ids;
}

// The signal has no destination and is broadcast on the connection given to serve(), which must
// therefore have been called first.
void TestNotificationServer::signal(const QString& name, const QVariantList& arguments) {
    QDBusMessage s = QDBusMessage::createSignal(kNotificationsPath, kNotifications, name);
    s.setArguments(arguments);
    bus_.send(s);
}

void TestNotificationServer::invokeAction(quint32 id, const QString& key) {
    signal(QStringLiteral("ActionInvoked"), {QVariant::fromValue(id), key});
}

void TestNotificationServer::sendActivationToken(quint32 id, const QString& token) {
    signal(QStringLiteral("ActivationToken"), {QVariant::fromValue(id), token});
}

void TestNotificationServer::close(quint32 id, quint32 reason) {
    signal(QStringLiteral("NotificationClosed"),
           {QVariant::fromValue(id), QVariant::fromValue(reason)});
}

// --- distributor -------------------------------------------------------------------------------

namespace {
const QString kDistributor1 = QStringLiteral("org.unifiedpush.Distributor1");
const QString kConnector1 = QStringLiteral("org.unifiedpush.Connector1");
} // namespace

TestDistributor::~TestDistributor() {
    if (bus_.isConnected()) {
        bus_.unregisterService(name_);
        bus_.unregisterObject(QStringLiteral("/org/unifiedpush/Distributor"));
    }
}

// The fields are set before anything is registered, because handleMessage() depends on them as
// soon as calls can arrive.
bool TestDistributor::serve(QDBusConnection bus, QString endpointBase, int version, QString name) {
    bus_ = bus;
    name_ = std::move(name);
    endpointBase_ = std::move(endpointBase);
    version_ = version;
    return bus_.registerVirtualObject(QStringLiteral("/org/unifiedpush/Distributor"), this) &&
           bus_.registerService(name_);
}

QString TestDistributor::introspect(const QString&) const {
    return QStringLiteral("<interface name=\"org.unifiedpush.Distributor1\"/>");
}

bool TestDistributor::handleMessage(const QDBusMessage& message,
                                    const QDBusConnection& connection) {
    // The second version passes its arguments as one dictionary; a call without arguments is read
    // as an empty one.
    if (version_ == 2 && message.interface() == QLatin1String("org.unifiedpush.Distributor2")) {
        const QVariantMap args = message.arguments().isEmpty()
                                     ? QVariantMap()
                                     : qdbus_cast<QVariantMap>(message.arguments().first());
        if (message.member() == QLatin1String("Register")) {
            const Registration r{args.value(QStringLiteral("service")).toString(),
                                 args.value(QStringLiteral("token")).toString(),
                                 args.value(QStringLiteral("description")).toString()};
            registrations << r;
            connection.send(message.createReply(QVariant::fromValue(QVariantMap{
                {QStringLiteral("success"), QStringLiteral("REGISTRATION_SUCCEEDED")}})));
            // The endpoint follows the reply as a separate call to the connector. The registration
            // is already stored by then, since callConnector() takes its destination from there.
            callConnector(
                QStringLiteral("NewEndpoint"),
                QVariantList{r.token, QString(endpointBase_ + QLatin1Char('/') + r.token)});
            return true;
        }
        // Other members of this interface, Unregister among them, get an empty dictionary and
        // leave `registrations` as it was.
        connection.send(message.createReply(QVariant::fromValue(QVariantMap())));
        return true;
    }
    // Only the interface of the version chosen in serve() is answered, so a client sees a
    // distributor that speaks one version.
    if (version_ != 1 || message.interface() != kDistributor1) {
        connection.send(
            message.createErrorReply(QDBusError::UnknownInterface, message.interface()));
        return true;
    }
    const QVariantList a = message.arguments();
    if (message.member() == QLatin1String("Register") && a.size() == 3) {
        const Registration r{a[0].toString(), a[1].toString(), a[2].toString()};
        registrations << r;
        // The second string stays empty because the endpoint itself comes through the NewEndpoint
        // call below.
        connection.send(
            message.createReply(QVariantList{QStringLiteral("NEW_ENDPOINT"), QString()}));
        callConnector(QStringLiteral("NewEndpoint"),
                      QVariantList{r.token, QString(endpointBase_ + QLatin1Char('/') + r.token)});
        return true;
    }
    if (message.member() == QLatin1String("Unregister")) {
        connection.send(message.createReply());
        return true;
    }
    connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
    return true;
}

// Calls go to the service of the newest registration, whatever token is passed. Before the first
// registration there is nobody to call and nothing is sent.
void TestDistributor::callConnector(const QString& member, const QVariantList& arguments) {
    if (registrations.isEmpty())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        registrations.last().service, QStringLiteral("/org/unifiedpush/Connector"),
        version_ == 2 ? QStringLiteral("org.unifiedpush.Connector2") : kConnector1, member);
    if (version_ == 2) {
        // The second version passes one dictionary: token, then endpoint or message and id.
        QVariantMap map{{QStringLiteral("token"), arguments.value(0)}};
        if (member == QLatin1String("NewEndpoint")) {
            map.insert(QStringLiteral("endpoint"), arguments.value(1));
        } else if (member == QLatin1String("Message")) {
            map.insert(QStringLiteral("message"), arguments.value(1));
            map.insert(QStringLiteral("id"), arguments.value(2));
        }
        call.setArguments({QVariant::fromValue(map)});
    } else {
        call.setArguments(arguments);
    }
    // The call does not wait for an answer; a blocking one would stall an app that runs in the
    // same thread.
    bus_.asyncCall(call);
}

void TestDistributor::deliver(const QString& token, const QByteArray& body) {
    callConnector(QStringLiteral("Message"),
                  QVariantList{token, body, QUuid::createUuid().toString()});
}

// The endpoint is passed on as given, without the base address, and the stored registration does
// not change.
void TestDistributor::refresh(const QString& token, const QString& endpoint) {
    callConnector(QStringLiteral("NewEndpoint"), QVariantList{token, endpoint});
}

} // namespace tarvo::test
