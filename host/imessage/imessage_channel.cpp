/*
 * Joins the app's iMessage method calls to the Messages store, the sender, the password and the
 * local API server, and passes new messages and permission changes back as events. handle() picks
 * the work for a call; where the password is needed, the work is a coroutine, and answer() replies
 * when it ends. Since the channel can be deleted during such a wait, each coroutine holds a
 * QPointer and tests it before touching members again. The server refers to the store and the
 * sender, so it must be stopped before either is replaced or destroyed.
 */
#include "imessage_channel.h"

#include "api_password.h"
#include "apple_script_runner.h"
#include "base/channel_names.h"
#include "database_choice.h"
#include "imessage_api_server.h"
#include "imessage_sender.h"
#include "imessage_store.h"
#include "platform/preferences/preference_store.h"
#include "secret_keyring.h"

#include <QDir>
#include <QPointer>
#include <QTimer>

namespace tarvo::host {

using engine::Value;

namespace {

const QString enabledKey = QStringLiteral("tarvo.imessage.enabled");
const QString accountModeKey = QStringLiteral("tarvo.imessage.accountMode");
const QString databasePathKey = QStringLiteral("tarvo.imessage.databasePath");
const QString personal = QStringLiteral("personal");
const QString dedicated = QStringLiteral("dedicated");
const QString fullDiskAccessPane = QStringLiteral("fda");
const QString permissionEvent = QStringLiteral("permission");
const QString invalidPathCode = QStringLiteral("invalidPath");

// The user's choice first; then what the caller passed; then the store's default.
QString databasePath(const platform::PreferenceStore& preferences, const QString& given) {
    const QString chosen = preferences.getString(databasePathKey).value_or(QString());
    if (!chosen.isEmpty())
        return chosen;
    return given.isEmpty() ? IMessageStore::defaultDatabasePath() : given;
}

} // namespace

IMessageChannel::IMessageChannel(engine::BinaryMessenger* messenger,
                                 platform::PreferenceStore& preferences, QObject* parent)
    : IMessageChannel(messenger, preferences, Options{}, parent) {}

// Members are initialised in the order the header declares them: options_ comes before store_,
// sender_ and keyring_, which read it, and the parameter has been moved from by then.
IMessageChannel::IMessageChannel(engine::BinaryMessenger* messenger,
                                 platform::PreferenceStore& preferences, Options options,
                                 QObject* parent)
    : QObject(parent)
    , preferences_(preferences)
    , options_(std::move(options))
    , store_(std::make_unique<IMessageStore>(databasePath(preferences_, options_.databasePath)))
    , sender_(std::make_unique<IMessageSender>(
          options_.runner ? options_.runner : std::make_shared<OsascriptRunner>()))
    , keyring_(options_.keyring ? options_.keyring : std::make_shared<SystemKeyring>())
    , password_(std::make_unique<ApiPassword>(preferences_, *keyring_))
    , channel_(messenger, channels::imessage)
    , events_(messenger, channels::imessageEvents) {
    channel_.setMethodCallHandler(
        [this](const engine::MethodCall& call, engine::MethodResult result) {
            handle(call, std::move(result));
        });
    // The sink is kept in sink_, where sendEvent() looks for it; sink_ is declared before events_
    // and so outlives it.
    events_.setStreamHandler(engine::EventChannel::keepingSink(&sink_));
    // Serves once the password is known; with a keyring that answers at once, before returning.
    if (preferences_.getBool(enabledKey).value_or(false))
        startApi();
}

// The watcher and the server both work on the store, so they are ended while it still exists.
IMessageChannel::~IMessageChannel() {
    store_->stopWatching();
    stopApi();
}

void IMessageChannel::handle(const engine::MethodCall& call, engine::MethodResult result) {
    const QString& method = call.method;
    const Value& args = call.arguments;
    if (method == QLatin1String("status")) {
        // The task that answer() returns may be dropped: a QCoro coroutine starts at once and runs
        // on without its task.
        answer(status(), std::move(result));
    } else if (method == QLatin1String("requestPermissions")) {
        answer(requestPermissions(), std::move(result));
    } else if (method == QLatin1String("openPrivacyPane")) {
        const Value pane = args[QStringLiteral("pane")];
        openPrivacyPane(pane.isString() ? pane.toString() : fullDiskAccessPane);
        result.success(true);
    } else if (method == QLatin1String("setAccountMode")) {
        const Value mode = args[QStringLiteral("mode")];
        setAccountMode(mode.isString() ? mode.toString() : dedicated);
        answer(status(), std::move(result));
    } else if (method == QLatin1String("setEnabled")) {
        const bool enabled = args[QStringLiteral("enabled")].isTrue();
        // Saved before the API is tried, so the choice holds for the next run even when the server
        // cannot start now.
        preferences_.setBool(enabledKey, enabled);
        if (!enabled)
            stopApi();
        answer(enabled ? enable() : status(), std::move(result));
    } else if (method == QLatin1String("listRecentChats")) {
        const Value limit = args[QStringLiteral("limit")];
        const qint64 wanted =
            limit.isInt() || limit.isDouble() || limit.isString() ? limit.asInt(40) : 40;
        // Clamped as 64 bits before the cast, so that a huge limit cannot wrap: 5000 becomes 1000
        // and -7 becomes -1.
        const auto chats = store_->listRecentChats(int(qBound(qint64(-1), wanted, qint64(1000))));
        if (chats.ok())
            result.success(
                Value::Map{{QStringLiteral("ok"), true}, {QStringLiteral("chats"), chats.value()}});
        else
            result.success(Value::Map{{QStringLiteral("ok"), false},
                                      {QStringLiteral("chats"), Value::List{}},
                                      {QStringLiteral("error"), chats.error().text}});
    } else if (method == QLatin1String("send")) {
        const Value address = args[QStringLiteral("address")];
        const Value body = args[QStringLiteral("body")];
        result.success(sender_->send(address.toString(), body.toString()));
    } else if (method == QLatin1String("apiPassword")) {
        revealPassword(std::move(result));
    } else if (method == QLatin1String("setApiPassword")) {
        const Value password = args[QStringLiteral("password")];
        answer(replacePassword(password.isString() ? password.toString() : QString()),
               std::move(result));
    } else if (method == QLatin1String("keepApiPasswordInConfig")) {
        answer(keepPasswordInConfig(), std::move(result));
    } else if (method == QLatin1String("setDatabasePath")) {
        const Value path = args[QStringLiteral("path")];
        const QString chosen = path.isString() ? path.toString() : QString();
        // useDatabase() checks nothing itself, so a refusal has to stop the call here, before the
        // path is saved.
        if (const auto refusal = refuseDatabase(chosen))
            result.error(invalidPathCode, *refusal);
        else
            answer(useDatabase(chosen), std::move(result));
    } else if (method == QLatin1String("startWatching")) {
        watchStore();
        result.success(true);
    } else if (method == QLatin1String("stopWatching")) {
        store_->stopWatching();
        result.success(true);
    } else {
        result.notImplemented();
    }
}

void IMessageChannel::watchStore() {
    // The callback and the timer task both hold a QPointer, so a delivery that outlasts the
    // channel is dropped.
    QPointer<IMessageChannel> self(this);
    store_->startWatching([self](const Value::Map& message) {
        // Hop to a later turn of the loop, as a separate delivery per message.
        QTimer::singleShot(0, self, [self, message] {
            if (self)
                self->sendEvent(QStringLiteral("message"), message);
        });
    });
}

// Asks the file system about the path first, then probes it through a temporary store, which
// leaves the current one untouched.
std::optional<QString> IMessageChannel::refuseDatabase(const QString& path) const {
    if (auto refusal = refusedDatabasePath(path))
        return refusal;
    // A readable file that is no Messages database would only trade one error for another.
    const Value::Map probe = IMessageStore(path).probeAccess();
    if (!probe.value(QStringLiteral("readable")).isTrue())
        return probe.value(QStringLiteral("error")).toString();
    return std::nullopt;
}

// Expects a path that refuseDatabase() has passed. It is taken by value because a reference could
// dangle while the coroutine waits. After the wait for the password, the swap runs in a single
// turn: note what is running, stop it, replace the store, start it again.
QCoro::Task<Value::Map> IMessageChannel::useDatabase(QString path) {
    const QPointer<IMessageChannel> self(this);
    // Asked first: the API is served again without waiting between its stop and its start.
    const QString password = co_await apiPassword();
    if (!self)
        co_return Value::Map();
    path = QDir::cleanPath(path);
    preferences_.setString(databasePathKey, path);
    // The API's workers and the watcher read the store: both move to the new one, the API on
    // the port agents know.
    const bool serving = api_ && api_->running();
    // Read before stopApi(), which drops api_ and the port with it.
    const quint16 port = serving ? api_->port() : 0;
    const bool watching = store_->isWatching();
    // The server was given a reference to the old store and must be gone before that store is.
    if (serving)
        stopApi();
    store_->stopWatching();
    // Destroys the old store, so references taken from store() earlier are no longer valid.
    store_ = std::make_unique<IMessageStore>(path);
    if (watching)
        watchStore();
    // Should the port be taken meanwhile, the server falls back to its other ports; a failure
    // shows in the status as apiRunning false.
    if (serving)
        serveApi(password, port);
    co_return co_await status();
}

QCoro::Task<> IMessageChannel::answer(QCoro::Task<Value::Map> reply, engine::MethodResult result) {
    const QPointer<IMessageChannel> self(this);
    const Value::Map value = co_await std::move(reply);
    if (self)
        result.success(value);
}

QCoro::Task<> IMessageChannel::revealPassword(engine::MethodResult result) {
    const QPointer<IMessageChannel> self(this);
    const QString password = co_await apiPassword();
    if (self)
        result.success(password);
}

QCoro::Task<Value::Map> IMessageChannel::replacePassword(QString password) {
    const QPointer<IMessageChannel> self(this);
    const QString chosen = co_await password_->replace(password);
    if (!self)
        co_return Value::Map();
    // A running API answers to the new password from now on.
    if (api_ && api_->running()) {
        // On the same port: agents keep their address.
        const quint16 port = api_->port();
        // Raises stops_ too, so a startApi() still waiting for a password gives up and leaves the
        // server started below alone.
        stopApi();
        serveApi(chosen, port);
    }
    co_return co_await status();
}

QCoro::Task<Value::Map> IMessageChannel::keepPasswordInConfig() {
    const QPointer<IMessageChannel> self(this);
    co_await password_->keepInConfigFile();
    if (!self)
        co_return Value::Map();
    co_return co_await status();
}

QCoro::Task<Value::Map> IMessageChannel::enable() {
    const QPointer<IMessageChannel> self(this);
    // The outcome is not passed on here: the status tells it as apiRunning.
    co_await startApi();
    if (!self)
        co_return Value::Map();
    co_return co_await status();
}

// Wraps each event as a map with type and payload, so one stream can carry both messages and
// permission changes. Without an active listener the event is dropped, not queued.
void IMessageChannel::sendEvent(const QString& type, const Value::Map& payload) {
    if (sink_ && sink_->isActive())
        sink_->success(
            Value::Map{{QStringLiteral("type"), type}, {QStringLiteral("payload"), payload}});
}

// The password is fetched only to tell whether one is set; the text itself stays out of the map.
QCoro::Task<Value::Map> IMessageChannel::status() {
    const QPointer<IMessageChannel> self(this);
    const QString password = co_await apiPassword();
    if (!self)
        co_return Value::Map();
    co_return statusWith(!password.isEmpty());
}

Value::Map IMessageChannel::statusWith(bool passwordSet) const {
    const Value::Map probe = store_->probeAccess();
    const Value::Map automation = sender_->automationStatus();
    const bool enabled = preferences_.getBool(enabledKey).value_or(false);
    // api_ is set only after a successful start and cleared on stop, so without a server the port
    // reads 0 and the address is empty.
    const bool running = api_ && api_->running();
    const bool readable = probe.value(QStringLiteral("readable")).isTrue();
    const bool granted = automation.value(QStringLiteral("granted")).isTrue();
    const Value automationText = automation.value(QStringLiteral("status"));
    const Value error = probe.value(QStringLiteral("error"));
    // The ready entry does not depend on the server: with the switch on, a readable database and
    // the permission granted, it is true even when apiRunning is false.
    return Value::Map{
        {QStringLiteral("platform"), QStringLiteral("linux")},
        {QStringLiteral("accountMode"), currentAccountMode()},
        {QStringLiteral("enabled"), enabled},
        {QStringLiteral("apiRunning"), running},
        {QStringLiteral("apiPort"), api_ ? int(api_->port()) : 0},
        {QStringLiteral("apiUrl"),
         running ? QStringLiteral("http://127.0.0.1:%1").arg(api_->port()) : QString()},
        {QStringLiteral("apiPasswordSet"), passwordSet},
        {QStringLiteral("apiPasswordStorage"), ApiPassword::storageName(password_->storage())},
        {QStringLiteral("databaseExists"), probe.value(QStringLiteral("exists")).isTrue()},
        {QStringLiteral("fullDiskAccess"), readable},
        {QStringLiteral("automationGranted"), granted},
        {QStringLiteral("sendAvailable"), sender_->canSend()},
        {QStringLiteral("automationStatus"),
         automationText.isString() ? automationText.toString() : QStringLiteral("unknown")},
        {QStringLiteral("messageCount"), probe.value(QStringLiteral("messageCount")).toInt(0)},
        {QStringLiteral("chatDbPath"), probe.value(QStringLiteral("path")).toString()},
        {QStringLiteral("error"), error.isString() ? error.toString() : QString()},
        {QStringLiteral("ready"), enabled && readable && granted},
    };
}

// The permission is asked for at once, in the caller's turn, so a listener is sent the permission
// event before the caller gets the status.
QCoro::Task<Value::Map> IMessageChannel::requestPermissions() {
    renewAutomationStatus();
    return status();
}

void IMessageChannel::renewAutomationStatus() {
    // Nothing to open on this desktop: there are no privacy panes to send the user to.
    openPrivacyPane(fullDiskAccessPane);
    // The user is asked on purpose here: ask again rather than report the kept answer.
    const Value::Map automation = sender_->refreshAutomationStatus();
    sendEvent(permissionEvent, automation);
}

bool IMessageChannel::openPrivacyPane(const QString& pane) {
    Q_UNUSED(pane);
    return false;
}

QCoro::Task<bool> IMessageChannel::startApi() {
    if (api_ && api_->running())
        co_return true;
    const QPointer<IMessageChannel> self(this);
    // A count rather than a flag: if the API is turned off and on again during the wait, this
    // start sees a changed number, say 3 before and 4 after, and gives up, while the later start
    // took 4 as its own and goes on.
    const int stopsBefore = stops_;
    const QString password = co_await apiPassword();
    if (!self)
        co_return false;
    // Turned off during the wait: stay off. Started by another call: keep that server.
    if (stops_ != stopsBefore)
        co_return false;
    if (api_ && api_->running())
        co_return true;
    co_return serveApi(password);
}

// Does not suspend, which lets callers stop and start within one turn. They stop a running server
// first, as two could not share the port.
bool IMessageChannel::serveApi(const QString& password, std::optional<quint16> port) {
    auto server = std::make_unique<IMessageApiServer>(*sender_, *store_, password);
    if (!server->start(port.value_or(options_.preferredPort))) {
        qWarning("iMessage API server not started: %s", qPrintable(server->errorString()));
        return false;
    }
    // Only a server that listens is kept; after a failure api_ stays as it was.
    api_ = std::move(server);
    return true;
}

void IMessageChannel::stopApi() {
    // Counted even with no server, because a start that still waits for the password has none yet.
    ++stops_;
    if (api_)
        api_->stop();
    api_.reset();
}

QCoro::Task<QString> IMessageChannel::apiPassword() {
    return password_->value();
}

// Anything but the saved word "personal", an unset preference included, counts as dedicated.
QString IMessageChannel::currentAccountMode() const {
    return preferences_.getString(accountModeKey).value_or(QString()) == personal ? personal
                                                                                  : dedicated;
}

// Applies the same rule on writing, so an unknown mode is saved as dedicated.
void IMessageChannel::setAccountMode(const QString& mode) {
    preferences_.setString(accountModeKey, mode == personal ? personal : dedicated);
}

} // namespace tarvo::host
