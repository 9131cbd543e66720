#include "base/channel_names.h"
#include "engine/binary_messenger.h"
#include "engine/event_channel.h"
#include "engine/method_channel.h"
#include "fake_osascript.h"
#include "imessage/api_password.h"
#include "imessage/imessage_api_server.h"
#include "imessage/imessage_channel.h"
#include "imessage/imessage_store.h"
#include "imessage/secret_keyring.h"
#include "native/imessage/imessage_bridge.h"
#include "platform/preferences/preference_store.h"
#include "support/messages_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <qcorotask.h>
#include <qcorotimer.h>
#include <sys/stat.h>

using tarvo::engine::MethodReply;
using tarvo::engine::Value;
using tarvo::host::IMessageChannel;
using tarvo::host::SecretKeyring;
using tarvo::platform::PreferenceStore;
using tarvo::testing::MessagesFixture;

namespace {

// Names both the keyring item and the preference entry, so tests can tell in which of the two
// places a password is.
const QString passwordKey = QStringLiteral("tarvo.imessage.apiPassword");

// A keyring in memory that can also play one nobody can reach, or a slow one.
class MemoryKeyring : public SecretKeyring {
public:
    bool reachable = true;
    QMap<QString, QString> items;
    // Counts every lookup that was begun, including those that end as unreachable, so tests can
    // prove an answer was reused.
    int reads = 0;
    // Without a delay it answers at once, so the channel's calls finish before they return.
    std::chrono::milliseconds delay{0};

    // The item is taken by value because the coroutine can be suspended in the delay, when a
    // reference to the caller's string might no longer be valid.
    QCoro::Task<ReadResult> read(QString item) override {
        ++reads;
        if (delay.count() > 0)
            co_await QCoro::sleepFor(delay);
        // Unreachable is kept apart from missing because the two lead to different behaviour: a
        // missing password is made and stored, while an unreachable keyring leaves it in memory or
        // in the file.
        if (!reachable)
            co_return ReadResult{Status::Unreachable, {}};
        if (!items.contains(item))
            co_return ReadResult{Status::Missing, {}};
        co_return ReadResult{Status::Found, items.value(item)};
    }
    // Reports false and stores nothing while unreachable, so callers can see that the value was
    // not kept.
    QCoro::Task<bool> write(QString item, QString value) override {
        if (delay.count() > 0)
            co_await QCoro::sleepFor(delay);
        if (!reachable)
            co_return false;
        items.insert(item, value);
        co_return true;
    }
};

// Sends one request and blocks until it is answered. A reply given at once skips the loop
// altogether; one that waits for a timer or the keyring needs events to be processed here, or it
// could never arrive.
MethodReply call(tarvo::engine::BinaryMessenger* app, const QString& method,
                 const Value& args = {}) {
    tarvo::engine::MethodChannel channel(app, tarvo::channels::imessage);
    std::optional<MethodReply> reply;
    channel.invokeMethod(method, args, [&reply](const MethodReply& r) { reply = r; });
    QElapsedTimer timer;
    timer.start();
    // The limit of 10 seconds turns a reply that never comes into a "timeout" error instead of a
    // hanging test run.
    while (!reply && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return reply.value_or(MethodReply::error(QStringLiteral("timeout")));
}

// Returns the HTTP status of a bare GET, or 0 if no connection was made, which tests use to show
// that the port is closed. The wait functions block without running this thread's event loop, so
// the answer must not depend on that loop.
int httpStatus(quint16 port, const QByteArray& target) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(3000))
        return 0;
    socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray raw;
    // Reads until the server closes the connection or stays silent for 5 seconds.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
        raw += socket.readAll();
    // Takes what was still buffered when the connection closed and the loop ended.
    raw += socket.readAll();
    // "HTTP/1.1 " is nine characters long, so the three digits of the status start at index 9. An
    // empty answer gives 0.
    return raw.mid(9, 3).toInt();
}

} // namespace

class IMessageChannelTest : public QObject {
    Q_OBJECT

private:
    // Lives for the whole run, unlike the parts below, so files made by one test are still there
    // for the next. Tests therefore use file names of their own.
    QTemporaryDir dir_;
    std::unique_ptr<FakeOsascript> fake_;
    std::unique_ptr<PreferenceStore> prefs_;
    // Shared with the channel through its options, so a test can change or inspect the keyring
    // while the channel uses it.
    std::shared_ptr<MemoryKeyring> keyring_;
    std::unique_ptr<tarvo::engine::ChannelBus> bus_;
    QString dbPath_;

    // Uses the shared database unless given another path. The channel works on the current prefs_
    // and bus_, so tests hold it in a local variable that ends before cleanup() runs.
    std::unique_ptr<IMessageChannel> makeChannel(const QString& dbPath = {}) {
        IMessageChannel::Options options;
        options.databasePath = dbPath.isEmpty() ? dbPath_ : dbPath;
        options.keyring = keyring_;
        return std::make_unique<IMessageChannel>(bus_->hostEnd(), *prefs_, options);
    }

private Q_SLOTS:
    // Runs once before the first test. The single chat with its single message is what later tests
    // count on when they expect one chat, a message count of 1 and the body "hello".
    void initTestCase() {
        dbPath_ = dir_.filePath(QStringLiteral("chat.db"));
        MessagesFixture fixture(dbPath_);
        const qint64 chat =
            fixture.addChat(QStringLiteral("iMessage;-;+15550001"), QStringLiteral("+15550001"));
        fixture.addMessage(
            {QStringLiteral("m1"), QStringLiteral("hello"), {}, 0, false, 700000000, {chat}});
    }

    void init() {
        fake_ = std::make_unique<FakeOsascript>();
        // Removed before the store is opened, because a stored setting such as enabled would
        // otherwise carry over and start the API in the next test.
        QFile::remove(dir_.filePath(QStringLiteral("prefs.conf")));
        prefs_ = std::make_unique<PreferenceStore>(dir_.filePath(QStringLiteral("prefs.conf")));
        keyring_ = std::make_shared<MemoryKeyring>();
        bus_ = std::make_unique<tarvo::engine::ChannelBus>();
    }

    void cleanup() {
        bus_.reset();
        fake_.reset();
    }

    // With no database the status must still be complete, with reading and sending judged
    // separately: disk access is false while automation is granted.
    void statusWithoutADatabase() {
        const auto channel = makeChannel(dir_.filePath(QStringLiteral("none/chat.db")));
        const Value status = call(bus_->appEnd(), QStringLiteral("status")).value;
        // The 15 members peers read, where the password is kept and whether sending can work
        // (for the hub).
        QCOMPARE(status.toMap().size(), 17);
        QCOMPARE(status[QStringLiteral("sendAvailable")], Value(true));
        QCOMPARE(status[QStringLiteral("apiPasswordStorage")], Value("keyring"));
        QCOMPARE(status[QStringLiteral("platform")], Value("linux"));
        QCOMPARE(status[QStringLiteral("accountMode")], Value("dedicated"));
        QCOMPARE(status[QStringLiteral("enabled")], Value(false));
        QCOMPARE(status[QStringLiteral("apiRunning")], Value(false));
        QCOMPARE(status[QStringLiteral("apiPort")], Value(0));
        QCOMPARE(status[QStringLiteral("apiUrl")], Value(""));
        // The keyring started empty, so a password was made and stored on the way to this answer.
        // The pattern at the end of the test checks its form.
        QCOMPARE(status[QStringLiteral("apiPasswordSet")], Value(true));
        QCOMPARE(status[QStringLiteral("databaseExists")], Value(false));
        QCOMPARE(status[QStringLiteral("fullDiskAccess")], Value(false));
        QCOMPARE(status[QStringLiteral("automationGranted")], Value(true));
        QCOMPARE(status[QStringLiteral("automationStatus")], Value("granted"));
        QCOMPARE(status[QStringLiteral("messageCount")], Value(qint64(0)));
        QCOMPARE(status[QStringLiteral("error")],
                 Value(QStringLiteral("Messages database not found at %1. Choose it in TARVO's "
                                      "iMessage card.")
                           .arg(dir_.filePath(QStringLiteral("none/chat.db")))));
        QCOMPARE(status[QStringLiteral("ready")], Value(false));
        // Six characters of prefix, eight hex digits, a dash and three more make 18 characters,
        // the length another test checks.
        QVERIFY(QRegularExpression(QStringLiteral("^tarvo-[0-9A-F]{8}-[0-9A-F]{3}$"))
                    .match(keyring_->items.value(passwordKey))
                    .hasMatch());
    }

    void withoutOsascriptTheHostSaysItCannotSend() {
        fake_.reset();
        // PATH is changed before the channel is made and stays so during the call, so it does not
        // matter at which of the two moments the host looks for osascript.
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", dir_.filePath(QStringLiteral("no-such-dir")).toUtf8());
        const auto channel = makeChannel();
        const Value status = call(bus_->appEnd(), QStringLiteral("status")).value;
        // Restored before the checks, because a failing QCOMPARE returns at once and would leave
        // the broken PATH to the tests that follow.
        qputenv("PATH", path);
        QCOMPARE(status[QStringLiteral("sendAvailable")], Value(false));
        // Reading does not depend on osascript, so the database is still reported as accessible.
        QCOMPARE(status[QStringLiteral("fullDiskAccess")], Value(true));
    }

    // What the chooser may hand over that is no readable Messages database.
    void refusesAPathThatIsNoReadableDatabase_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("error");
        const QString base = dir_.filePath(QStringLiteral("refused"));
        QDir().mkpath(base);
        // The return type is spelled out so that callers get a finished QString even where joining
        // with + yields a temporary string builder.
        const auto at = [&base](const char* name) -> QString {
            return base + u'/' + QLatin1String(name);
        };
        // Two links that point at each other. The third points at gone.db, which is never created,
        // so it dangles.
        QFile::link(at("loop-b"), at("loop-a"));
        QFile::link(at("loop-a"), at("loop-b"));
        QFile::link(at("gone.db"), at("dangling"));
        ::mkfifo(QFile::encodeName(at("pipe")).constData(), 0600);
        // A regular, readable file whose content is no database. It passes the checks on the path
        // and is refused only when a query is run, so the expected text contains SQLite's own
        // message.
        QFile garbage(at("garbage.db"));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(4096, 'x'));
        garbage.close();
        QTest::newRow("empty") << QString() << "No Messages database was chosen.";
        QTest::newRow("relative") << "chat.db"
                                  << "The Messages database needs a full path, not "
                                     "chat.db.";
        QTest::newRow("missing") << at("none.db")
                                 << QStringLiteral("There is no file at %1.").arg(at("none.db"));
        // A link that cannot be followed gets a text of its own, different from that of a path
        // where nothing exists.
        QTest::newRow("link loop")
            << at("loop-a")
            << QStringLiteral("%1 is a link that leads to no file.").arg(at("loop-a"));
        QTest::newRow("dangling link")
            << at("dangling")
            << QStringLiteral("%1 is a link that leads to no file.").arg(at("dangling"));
        QTest::newRow("folder") << base << QStringLiteral("%1 is not a regular file.").arg(base);
        // Opening a pipe would wait for a writer forever.
        QTest::newRow("pipe") << at("pipe")
                              << QStringLiteral("%1 is not a regular file.").arg(at("pipe"));
        QTest::newRow("not a database")
            << at("garbage.db")
            << "Cannot query the Messages database (file is not a database). Check that TARVO "
               "may read this file.";
    }
    // Sends each path twice: once as a raw call, to see the error code and message, and once
    // through the bridge, to see that the same message arrives as a refusal without a status.
    void refusesAPathThatIsNoReadableDatabase() {
        QFETCH(QString, path);
        QFETCH(QString, error);
        const auto channel = makeChannel();
        const MethodReply reply = call(bus_->appEnd(), QStringLiteral("setDatabasePath"),
                                       Value::Map{{QStringLiteral("path"), path}});
        QVERIFY(reply.isError());
        QCOMPARE(reply.errorCode, QStringLiteral("invalidPath"));
        QCOMPARE(reply.errorMessage, error);
        // The database it had stays, now and in the next run.
        QCOMPARE(channel->store().databasePath(), dbPath_);
        QVERIFY(!prefs_->contains(QStringLiteral("tarvo.imessage.databasePath")));
        // The temporary bridge lives until the end of the full expression, so it outlasts the
        // wait.
        const tarvo::IMessageDatabaseChoice choice =
            QCoro::waitFor(tarvo::IMessageBridge(bus_->appEnd()).setDatabasePath(path));
        QVERIFY(!choice.status);
        QCOMPARE(choice.refusal, error);
    }

    // The chosen database is read from then on, by the status, the running API and the watcher,
    // and in later runs over the one the host was given.
    void readsTheChosenDatabase() {
        const QString chosen = dir_.filePath(QStringLiteral("chosen/chat.db"));
        QDir().mkpath(QFileInfo(chosen).path());
        MessagesFixture fixture(chosen);
        const qint64 chat = fixture.addChat(QStringLiteral("chat-c"), QStringLiteral("+15550002"));
        fixture.addMessage({QStringLiteral("c1"), QStringLiteral("one"), {}, 0, false, 1, {chat}});
        fixture.addMessage({QStringLiteral("c2"), QStringLiteral("two"), {}, 0, false, 2, {chat}});
        // A password known beforehand lets the test ask the API later whether it still accepts it.
        keyring_->items.insert(passwordKey, QStringLiteral("tarvo-AAAABBBB-CCC"));
        auto channel = makeChannel();
        // The port is noted before the switch so the test can show that the API goes on at the
        // same one.
        const int port = int(call(bus_->appEnd(), QStringLiteral("setEnabled"),
                                  Value::Map{{QStringLiteral("enabled"), true}})
                                 .value[QStringLiteral("apiPort")]
                                 .toInt());
        QList<Value> events;
        tarvo::engine::EventChannel listener(bus_->appEnd(), tarvo::channels::imessageEvents);
        listener.listen({}, {[&events](const Value& e) { events << e; }, {}, {}});
        call(bus_->appEnd(), QStringLiteral("startWatching"));

        // Through a link: the path as chosen is what is kept.
        const QString link = dir_.filePath(QStringLiteral("chosen-link.db"));
        // QFile::link takes the existing file first and the new link second.
        QFile::link(chosen, link);
        const tarvo::IMessageDatabaseChoice choice =
            QCoro::waitFor(tarvo::IMessageBridge(bus_->appEnd()).setDatabasePath(link));
        QVERIFY(choice.refusal.isEmpty());
        QVERIFY(choice.status);
        QCOMPARE(choice.status->chatDbPath, link);
        // The two messages of the chosen database are counted, not the single one of the database
        // the channel started with.
        QCOMPARE(choice.status->messageCount, qint64(2));
        QVERIFY(choice.status->apiRunning);
        QCOMPARE(choice.status->apiUrl, QStringLiteral("http://127.0.0.1:%1").arg(port));
        // The link itself is stored, not the file it leads to.
        QCOMPARE(prefs_->getString(QStringLiteral("tarvo.imessage.databasePath")),
                 std::optional<QString>(link));
        QCOMPARE(httpStatus(quint16(port), "/api/v1/ping?password=tarvo-AAAABBBB-CCC"), 200);
        QVERIFY(channel->store().isWatching());
        // Only messages added from here on raise an event. The two that were already there stay
        // silent, so exactly one event is expected.
        fixture.addMessage({QStringLiteral("c3"), QStringLiteral("new"), {}, 0, false, 3, {chat}});
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 1, 5000);
        QCOMPARE(events[0][QStringLiteral("payload")][QStringLiteral("body")], Value("new"));

        // Without this the new channel would be built on the same host end while the old one still
        // existed, since the assignment destroys the old one only afterwards.
        channel.reset();
        channel = makeChannel();
        // makeChannel() passed the default database again, so this shows that the stored choice
        // wins over the path from the options.
        QCOMPARE(channel->store().databasePath(), link);
        // The two messages from the start and the one added while watching make three.
        QCOMPARE(
            call(bus_->appEnd(), QStringLiteral("status")).value[QStringLiteral("messageCount")],
            Value(qint64(3)));
    }

    // The answer about automation is remembered. After the mode changes to denied, a plain status
    // still says granted and runs no further script; only requestPermissions asks again, and its
    // answer replaces the remembered one.
    void asksForAutomationOnceUntilPermissionsAreRequested() {
        const auto channel = makeChannel();
        // Counts the scripts that name the Messages application, so other scripts do not disturb
        // the result.
        const auto asked = [this] {
            return fake_->scripts().filter(QStringLiteral("com.apple.MobileSMS")).size();
        };
        QCOMPARE(call(bus_->appEnd(), QStringLiteral("status"))
                     .value[QStringLiteral("automationStatus")],
                 Value("granted"));
        fake_->setMode("denied");
        QCOMPARE(call(bus_->appEnd(), QStringLiteral("status"))
                     .value[QStringLiteral("automationStatus")],
                 Value("granted"));
        QCOMPARE(asked(), 1);
        // Requesting permissions is when the user means to be asked: the answer is renewed.
        QCOMPARE(call(bus_->appEnd(), QStringLiteral("requestPermissions"))
                     .value[QStringLiteral("automationStatus")],
                 Value("denied"));
        QCOMPARE(call(bus_->appEnd(), QStringLiteral("status"))
                     .value[QStringLiteral("automationStatus")],
                 Value("denied"));
        QCOMPARE(asked(), 2);
    }

    void enablingServesTheApi() {
        // Finds out whether port 1234 is free before the channel tries it, then lets it go again.
        // If another program holds it, the test accepts whatever port the host reports.
        QTcpServer probe;
        const bool firstPortFree = probe.listen(QHostAddress::LocalHost, 1234);
        probe.close();
        keyring_->items.insert(passwordKey, QStringLiteral("tarvo-AAAABBBB-CCC"));
        const auto channel = makeChannel();
        Value status = call(bus_->appEnd(), QStringLiteral("setEnabled"),
                            Value::Map{{QStringLiteral("enabled"), true}})
                           .value;
        QCOMPARE(status[QStringLiteral("enabled")], Value(true));
        QCOMPARE(status[QStringLiteral("apiRunning")], Value(true));
        QCOMPARE(status[QStringLiteral("messageCount")], Value(qint64(1)));
        QCOMPARE(status[QStringLiteral("ready")], Value(true));
        const int port = int(status[QStringLiteral("apiPort")].toInt());
        if (firstPortFree)
            QCOMPARE(port, 1234);
        QCOMPARE(status[QStringLiteral("apiUrl")],
                 Value(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        // The setting is stored as well, which is what lets a later run start serving by itself.
        QCOMPARE(prefs_->getBool(QStringLiteral("tarvo.imessage.enabled")),
                 std::optional<bool>(true));
        QCOMPARE(httpStatus(quint16(port), "/api/v1/ping?password=tarvo-AAAABBBB-CCC"), 200);
        QCOMPARE(httpStatus(quint16(port), "/api/v1/ping?password=wrong"), 401);

        // No arguments turn the host off.
        status = call(bus_->appEnd(), QStringLiteral("setEnabled")).value;
        QCOMPARE(status[QStringLiteral("enabled")], Value(false));
        QCOMPARE(status[QStringLiteral("apiRunning")], Value(false));
        QCOMPARE(status[QStringLiteral("apiPort")], Value(0));
        // Zero means that no connection could be made: the port is closed, not merely refusing the
        // password.
        QCOMPARE(httpStatus(quint16(port), "/api/v1/ping?password=tarvo-AAAABBBB-CCC"), 0);
    }

    // A new password goes to the keyring, never the file, and the running API takes it.
    void replacedPasswordGoesToTheKeyring() {
        keyring_->items.insert(passwordKey, QStringLiteral("tarvo-AAAABBBB-CCC"));
        const auto channel = makeChannel();
        const int port = int(call(bus_->appEnd(), QStringLiteral("setEnabled"),
                                  Value::Map{{QStringLiteral("enabled"), true}})
                                 .value[QStringLiteral("apiPort")]
                                 .toInt());
        // The app can ask for the password itself; the status says only that one is set and where
        // it is kept.
        QCOMPARE(call(bus_->appEnd(), QStringLiteral("apiPassword")).value,
                 Value("tarvo-AAAABBBB-CCC"));
        const Value status =
            call(bus_->appEnd(), QStringLiteral("setApiPassword"),
                 Value::Map{{QStringLiteral("password"), QStringLiteral("s3cret")}})
                .value;
        QCOMPARE(status[QStringLiteral("apiPasswordStorage")], Value("keyring"));
        QCOMPARE(keyring_->items.value(passwordKey), QStringLiteral("s3cret"));
        QVERIFY(!prefs_->getString(passwordKey));
        // Same port as before: the server already running takes the new password and turns the old
        // one away with 401.
        QCOMPARE(httpStatus(quint16(port), "/api/v1/ping?password=s3cret"), 200);
        QCOMPARE(httpStatus(quint16(port), "/api/v1/ping?password=tarvo-AAAABBBB-CCC"), 401);
        // With a keyring there is nothing to keep in the file.
        call(bus_->appEnd(), QStringLiteral("keepApiPasswordInConfig"));
        QVERIFY(!prefs_->getString(passwordKey));
    }

    void startsServingWhenEnabledAtCreation() {
        // Set before the channel is made, because it is the constructor that must pick it up.
        prefs_->setBool(QStringLiteral("tarvo.imessage.enabled"), true);
        const auto channel = makeChannel();
        // Can be checked straight after creation only because this keyring answers without delay.
        // With a slow one the API would start later, once the password is known.
        QVERIFY(channel->api() && channel->api()->running());
        // The keyring was empty, so the password was made up by the host and the test has to ask
        // for it.
        const QString password = QCoro::waitFor(channel->apiPassword());
        QCOMPARE(httpStatus(channel->api()->port(), "/api/v1/ping?password=" + password.toUtf8()),
                 200);
    }

    // Only the exact text "personal" selects that mode. Other spellings, a wrong type and missing
    // arguments all end as "dedicated".
    void storesTheAccountMode_data() {
        QTest::addColumn<Value>("args");
        QTest::addColumn<QString>("stored");
        QTest::newRow("personal") << Value(Value::Map{
                                         {QStringLiteral("mode"), QStringLiteral("personal")}})
                                  << "personal";
        QTest::newRow("capital P")
            << Value(Value::Map{{QStringLiteral("mode"), QStringLiteral("Personal")}})
            << "dedicated";
        QTest::newRow("missing") << Value() << "dedicated";
        QTest::newRow("wrong type")
            << Value(Value::Map{{QStringLiteral("mode"), 1}}) << "dedicated";
    }
    void storesTheAccountMode() {
        QFETCH(Value, args);
        QFETCH(QString, stored);
        const auto channel = makeChannel();
        const Value status = call(bus_->appEnd(), QStringLiteral("setAccountMode"), args).value;
        QCOMPARE(status[QStringLiteral("accountMode")], Value(stored));
        // The fallback is written to the preferences too, so the stored value is one of the two
        // known modes whatever was sent.
        QCOMPARE(prefs_->getString(QStringLiteral("tarvo.imessage.accountMode")),
                 std::optional<QString>(stored));
    }

    void listsChatsAndSends() {
        const auto channel = makeChannel();
        // The limit is the text "0", and the one chat is still returned: an odd limit must not
        // empty the list.
        Value reply = call(bus_->appEnd(), QStringLiteral("listRecentChats"),
                           Value::Map{{QStringLiteral("limit"), QStringLiteral("0")}})
                          .value;
        QCOMPARE(reply[QStringLiteral("ok")], Value(true));
        QCOMPARE(reply[QStringLiteral("chats")].toList().size(), 1);
        QCOMPARE(reply[QStringLiteral("chats")].toList()[0][QStringLiteral("lastBody")],
                 Value("hello"));

        // A second channel on the same host end while the first still exists. The later one
        // answers from here on, as the failing list below shows.
        const auto broken = makeChannel(dir_.filePath(QStringLiteral("missing/chat.db")));
        reply = call(bus_->appEnd(), QStringLiteral("listRecentChats")).value;
        // A database that cannot be opened is told inside a successful reply, with ok false, an
        // empty list and SQLite's message, rather than as a channel error.
        QCOMPARE(reply, Value(Value::Map{{QStringLiteral("ok"), false},
                                         {QStringLiteral("chats"), Value::List{}},
                                         {QStringLiteral("error"),
                                          QStringLiteral("unable to open database file")}}));

        // Sending works through this channel although its database is missing, and the ten digits
        // come back with +1 in front.
        reply = call(bus_->appEnd(), QStringLiteral("send"),
                     Value::Map{{QStringLiteral("address"), QStringLiteral("5551234567")},
                                {QStringLiteral("body"), QStringLiteral("yo")}})
                    .value;
        QCOMPARE(reply[QStringLiteral("ok")], Value(true));
        QCOMPARE(reply[QStringLiteral("address")], Value("+15551234567"));
        // Arguments that are no map are treated like missing ones, so the first required field is
        // what gets reported.
        reply = call(bus_->appEnd(), QStringLiteral("send"), "not a map").value;
        QCOMPARE(reply[QStringLiteral("error")], Value("Address required"));

        // An unknown method is reported as not implemented, which callers can tell apart from a
        // method that failed.
        QVERIFY(call(bus_->appEnd(), QStringLiteral("noSuchMethod")).isNotImplemented());
        QCOMPARE(call(bus_->appEnd(), QStringLiteral("openPrivacyPane")).value, Value(true));
    }

    void onlyTheLatestListenerGetsEvents() {
        QString path = dir_.filePath(QStringLiteral("watched.db"));
        MessagesFixture fixture(path);
        const qint64 chat = fixture.addChat(QStringLiteral("chat-w"), QStringLiteral("w"));
        const auto channel = makeChannel(path);

        QList<Value> first;
        QList<Value> second;
        // Both listeners use the same event channel on the same messenger, so the second takes the
        // place of the first.
        tarvo::engine::EventChannel events1(bus_->appEnd(), tarvo::channels::imessageEvents);
        events1.listen({}, {[&first](const Value& e) { first << e; }, {}, {}});
        tarvo::engine::EventChannel events2(bus_->appEnd(), tarvo::channels::imessageEvents);
        events2.listen({}, {[&second](const Value& e) { second << e; }, {}, {}});

        QCOMPARE(call(bus_->appEnd(), QStringLiteral("startWatching")).value, Value(true));
        fixture.addMessage(
            {QStringLiteral("w1"), QStringLiteral("watch me"), {}, 0, false, 1, {chat}});
        QTRY_COMPARE_WITH_TIMEOUT(second.size(), 1, 5000);
        QCOMPARE(second[0][QStringLiteral("type")], Value("message"));
        QCOMPARE(second[0][QStringLiteral("payload")][QStringLiteral("body")], Value("watch me"));
        QCOMPARE(second[0][QStringLiteral("payload")][QStringLiteral("chatGuid")], Value("chat-w"));

        fake_->setMode("denied");
        const Value status = call(bus_->appEnd(), QStringLiteral("requestPermissions")).value;
        QCOMPARE(status[QStringLiteral("automationStatus")], Value("denied"));
        // Waits because the event may arrive after the reply to requestPermissions.
        QTRY_COMPARE(second.size(), 2);
        QCOMPARE(second[1],
                 Value(Value::Map{{QStringLiteral("type"), QStringLiteral("permission")},
                                  {QStringLiteral("payload"),
                                   Value::Map{{QStringLiteral("granted"), false},
                                              {QStringLiteral("status"), QStringLiteral("denied")},
                                              {QStringLiteral("code"), -1743}}}}));
        // Checked after both kinds of event have gone out, so the replaced listener had its chance
        // to receive either.
        QVERIFY(first.isEmpty());

        QCOMPARE(call(bus_->appEnd(), QStringLiteral("stopWatching")).value, Value(true));
        QVERIFY(!channel->store().isWatching());
    }

    // Joins the real bridge to the real channel, so the two sides must agree on method names, keys
    // and types without a canned reply between them.
    void theBridgeTalksToTheChannel() {
        keyring_->items.insert(passwordKey, QStringLiteral("tarvo-AAAABBBB-CCC"));
        const auto channel = makeChannel();
        tarvo::IMessageBridge bridge(bus_->appEnd());
        const tarvo::IMessageHostStatus status = QCoro::waitFor(bridge.setEnabled(true));
        QVERIFY(status.ready);
        // Only the beginning is compared, because the port at the end can differ when 1234 is
        // taken.
        QVERIFY(status.summary().startsWith(QStringLiteral(
            "Ready \u00b7 dedicated \u00b7 1 messages \u00b7 API http://127.0.0.1:")));
        const auto chats = QCoro::waitFor(bridge.listRecentChats());
        QCOMPARE(chats.size(), 1);
        QCOMPARE(chats[0].title(), QStringLiteral("+15550001"));
        const auto sent =
            QCoro::waitFor(bridge.send(QStringLiteral("(555) 123-4567"), QStringLiteral("hi")));
        QVERIFY(sent.ok);
        QCOMPARE(sent.method, QStringLiteral("apple-script"));
        QCOMPARE(fake_->scripts().filter(QStringLiteral("send \"hi\"")).size(), 1);
        // Digits from another keyboard: both sides read them alike, so the script gets ASCII.
        const auto arabic = QCoro::waitFor(bridge.send(
            QStringLiteral("\u0665\u0665\u0665 \u0661\u0662\u0663 \u0664\u0665\u0666\u0667"),
            QStringLiteral("salaam")));
        QVERIFY(arabic.ok);
        QCOMPARE(arabic.address, QStringLiteral("+15551234567"));
        // Two scripts: one from the send with ordinary digits and one from this send.
        QCOMPARE(fake_->scripts().filter(QStringLiteral("participant \"+15551234567\"")).size(), 2);
        QCoro::waitFor(bridge.setEnabled(false));
    }

    // Both places hold a password here, and the one in the preferences wins: it replaces the
    // keyring's and is then removed from the file.
    void passwordIsTakenOverFromPreferences() {
        prefs_->setString(passwordKey, QStringLiteral("tarvo-LEGACY00-123"));
        keyring_->items.insert(passwordKey, QStringLiteral("tarvo-OLDKEY00-000"));
        tarvo::host::ApiPassword password(*prefs_, *keyring_);
        QCOMPARE(QCoro::waitFor(password.value()), QStringLiteral("tarvo-LEGACY00-123"));
        QCOMPARE(keyring_->items.value(passwordKey), QStringLiteral("tarvo-LEGACY00-123"));
        QVERIFY(!prefs_->contains(passwordKey));
        // Opens the file anew, to show that the removal reached the disk and not only the store in
        // memory.
        PreferenceStore reread(prefs_->path());
        QVERIFY(!reread.contains(passwordKey));
    }

    void passwordStaysInMemoryWithoutAKeyring() {
        keyring_->reachable = false;
        prefs_->setString(passwordKey, QStringLiteral("tarvo-LEGACY00-123"));
        tarvo::host::ApiPassword kept(*prefs_, *keyring_);
        QCOMPARE(QCoro::waitFor(kept.value()), QStringLiteral("tarvo-LEGACY00-123"));
        // The keyring could not take the password over, so it stays in the file; removing it would
        // lose the only stored copy.
        QCOMPARE(prefs_->getString(passwordKey),
                 std::optional<QString>(QStringLiteral("tarvo-LEGACY00-123")));

        prefs_->remove(passwordKey);
        tarvo::host::ApiPassword fresh(*prefs_, *keyring_);
        // With neither a stored password nor a keyring, one is made and held by the object. The
        // second call returns the same one, and it is not written to the file unasked.
        const QString made = QCoro::waitFor(fresh.value());
        QVERIFY(made.startsWith(QStringLiteral("tarvo-")) && made.size() == 18);
        QCOMPARE(QCoro::waitFor(fresh.value()), made);
        QVERIFY(!prefs_->contains(passwordKey));
        // One unanswered keyring is enough: it is not asked again in this run.
        QCOMPARE(keyring_->reads, 2);
    }

    // Calls made while the keyring answers share that answer: two lookups could each make and
    // store a different password.
    void passwordLookupsWhileTheKeyringAnswersShareOne() {
        keyring_->delay = std::chrono::milliseconds(50);
        tarvo::host::ApiPassword password(*prefs_, *keyring_);
        // A QCoro task starts running when it is called, so the first lookup is already waiting
        // for the keyring when the second begins.
        QCoro::Task<QString> first = password.value();
        QCoro::Task<QString> second = password.value();
        const QString made = QCoro::waitFor(first);
        QCOMPARE(QCoro::waitFor(second), made);
        QCOMPARE(keyring_->reads, 1);
        // The keyring was empty, so this password was made once, stored once and given to both
        // callers.
        QCOMPARE(keyring_->items.value(passwordKey), made);
    }

    // Turns the host on and, while the slow keyring is still answering, off again. The first
    // request must not start the API when its password finally arrives.
    void turnedOffWhileThePasswordIsLookedUpStaysOff() {
        keyring_->delay = std::chrono::milliseconds(50);
        const auto channel = makeChannel();
        tarvo::engine::MethodChannel app(bus_->appEnd(), tarvo::channels::imessage);
        std::optional<MethodReply> on;
        // Sent directly and not through call(), which would wait for the reply and so leave no
        // moment to turn the host off in between.
        app.invokeMethod(QStringLiteral("setEnabled"),
                         Value::Map{{QStringLiteral("enabled"), true}},
                         [&on](const MethodReply& r) { on = r; });
        const Value off = call(bus_->appEnd(), QStringLiteral("setEnabled")).value;
        // Lets the first request finish, so the checks below see the state after its lookup has
        // ended.
        QTRY_VERIFY(on);
        QCOMPARE(off[QStringLiteral("apiRunning")], Value(false));
        QCOMPARE(on->value[QStringLiteral("apiRunning")], Value(false));
        QVERIFY(!channel->api());
    }

    void keyringOutOfReachAnswersInTime() {
        // No session bus here: the keyring counts as unreachable, never as an endless wait.
        const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        // Points at a socket that does not exist, so connecting to the session bus fails whatever
        // the machine has running.
        qputenv("DBUS_SESSION_BUS_ADDRESS",
                "unix:path=" + dir_.filePath(QStringLiteral("no-bus")).toUtf8());
        tarvo::host::SystemKeyring keyring(3000);
        QElapsedTimer timer;
        timer.start();
        const auto result = QCoro::waitFor(keyring.read(passwordKey));
        // Put back before the checks, since a failing one leaves the function at once.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
        QCOMPARE(result.status, SecretKeyring::Status::Unreachable);
        // Allows 500 more than the 3000 handed to the keyring, so a slow machine does not fail the
        // test while an endless wait does.
        QVERIFY(timer.elapsed() < 3500);
    }
};

// Provides the QCoreApplication whose event loop the timers, event channels and waitFor need,
// without a GUI.
QTEST_GUILESS_MAIN(IMessageChannelTest)
#include "test_imessage_channel.moc"
