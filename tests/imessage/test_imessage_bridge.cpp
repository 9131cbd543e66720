/*
 * Checks the app's side of the iMessage channel: how a status map from the host is decoded, how it
 * is put into one line of text, and how bridge calls turn replies into plain records. The decoding
 * tests hand maps straight to fromMap. The others build a ChannelBus, put a CannedHost on its host
 * end and an IMessageBridge on its app end, set the reply, and then block in QCoro::waitFor until
 * the coroutine finishes. Besides the returned record they look at the last recorded call, which
 * shows the exact arguments that crossed the channel.
 */
#include "base/channel_names.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "native/imessage/imessage_bridge.h"

#include <QtTest>
#include <qcorotask.h>

using tarvo::IMessageAccountMode;
using tarvo::IMessageBridge;
using tarvo::IMessageHostStatus;
using tarvo::engine::MethodReply;
using tarvo::engine::Value;

// A host that answers every call of the iMessage channel with one canned reply.
class CannedHost {
public:
    explicit CannedHost(tarvo::engine::BinaryMessenger* messenger)
        : channel_(messenger, tarvo::channels::imessage) {
        // The reply is read when a call arrives, not when the handler is set, so a test can assign
        // a new one between two calls. The handler keeps this, so the object has to stay where it
        // was built.
        channel_.setMethodCallHandler(
            [this](const tarvo::engine::MethodCall& call, tarvo::engine::MethodResult result) {
                calls.append(call);
                result.reply(reply);
            });
    }
    MethodReply reply = MethodReply::success(Value());
    QList<tarvo::engine::MethodCall> calls;

private:
    // Declared last so that it is destroyed first, while the reply and the call list its handler
    // uses still exist.
    tarvo::engine::MethodChannel channel_;
};

class IMessageBridgeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Decoding never fails: an absent key takes a default and a value of the wrong type is not
    // converted. An empty map therefore still gives a usable status.
    void readsTheStatusLeniently() {
        const IMessageHostStatus bare = IMessageHostStatus::fromMap(Value::Map{});
        QCOMPARE(bare.platform, QStringLiteral("macos"));
        QCOMPARE(bare.automationStatus, QStringLiteral("unknown"));
        QVERIFY(!bare.apiUrl && !bare.error);
        // A host that does not say whether it can send is one that can.
        QVERIFY(bare.sendAvailable);
        QVERIFY(!IMessageHostStatus::fromMap(Value::Map{{QStringLiteral("sendAvailable"), false}})
                     .sendAvailable);
        // The default of true is only for an absent key. The text "yes" is present but is no bool,
        // so it counts as false.
        QVERIFY(!IMessageHostStatus::fromMap(
                     Value::Map{{QStringLiteral("sendAvailable"), QStringLiteral("yes")}})
                     .sendAvailable);

        // The entries mix right and wrong types. The text "true" and the number 1 both read as
        // false because flags must be real bools, and "Personal" falls back to Dedicated because
        // the mode is matched by exact case.
        const IMessageHostStatus s = IMessageHostStatus::fromMap(Value::Map{
            {QStringLiteral("accountMode"), QStringLiteral("Personal")},
            {QStringLiteral("enabled"), QStringLiteral("true")},
            {QStringLiteral("apiRunning"), true},
            {QStringLiteral("apiUrl"), QStringLiteral("http://127.0.0.1:1234")},
            {QStringLiteral("fullDiskAccess"), 1},
            {QStringLiteral("error"), QStringLiteral("")},
            {QStringLiteral("chatDbPath"), QStringLiteral("/x/chat.db")},
        });
        QCOMPARE(s.accountMode, IMessageAccountMode::Dedicated);
        QVERIFY(!s.enabled);
        QVERIFY(s.apiRunning);
        QVERIFY(!s.fullDiskAccess);
        QCOMPARE(s.apiUrl, QStringLiteral("http://127.0.0.1:1234"));
        // An empty error text counts as no error, so callers can test the optional alone.
        QVERIFY(!s.error);
        QCOMPARE(s.chatDbPath, QStringLiteral("/x/chat.db"));
        QCOMPARE(IMessageHostStatus::fromMap(
                     Value::Map{{QStringLiteral("accountMode"), QStringLiteral("personal")}})
                     .accountMode,
                 IMessageAccountMode::Personal);
    }

    void readsTheMessageCount_data() {
        QTest::addColumn<Value>("value");
        QTest::addColumn<qint64>("count");
        QTest::newRow("integer") << Value(qint64(7)) << qint64(7);
        // Doubles are cut toward zero: 12.9 gives 12 and -3.7 gives -3, where rounding down would
        // give -4. Negative counts are not raised to zero.
        QTest::newRow("double") << Value(12.9) << qint64(12);
        QTest::newRow("negative double") << Value(-3.7) << qint64(-3);
        QTest::newRow("text") << Value("42") << qint64(42);
        // Text has to be a whole integer. "42.5" gives 0, not 42, although the double 12.9 is
        // accepted.
        QTest::newRow("decimal text") << Value("42.5") << qint64(0);
        QTest::newRow("words") << Value("many") << qint64(0);
        QTest::newRow("missing") << Value() << qint64(0);
        QTest::newRow("bool") << Value(true) << qint64(0);
    }
    void readsTheMessageCount() {
        QFETCH(Value, value);
        QFETCH(qint64, count);
        QCOMPARE(IMessageHostStatus::fromMap(Value::Map{{QStringLiteral("messageCount"), value}})
                     .messageCount,
                 count);
    }

    // The rows fix the order in which summary() decides: platform, ready, not enabled, error, disk
    // access, automation, and last the database. Most rows fill in just enough to get past the
    // earlier checks, so moving one check ahead of another changes the text of some row.
    void summarises_data() {
        QTest::addColumn<Value>("map");
        QTest::addColumn<QString>("summary");
        const auto ready =
            Value::Map{{QStringLiteral("ready"), true},
                       {QStringLiteral("enabled"), true},
                       {QStringLiteral("messageCount"), 1234},
                       {QStringLiteral("accountMode"), QStringLiteral("personal")},
                       {QStringLiteral("apiRunning"), true},
                       {QStringLiteral("apiUrl"), QStringLiteral("http://127.0.0.1:1234")}};
        // The map is wrapped in Value because a test row must supply exactly the type its column
        // was declared with.
        QTest::newRow("ready with api")
            << Value(ready)
            << QStringLiteral("Ready \u00b7 personal \u00b7 1234 messages \u00b7 API "
                              "http://127.0.0.1:1234");
        // Ready is enough on its own: enabled is absent here, and so false, yet the line is not
        // the one for a disabled host. Without a running API and its URL the last part is left
        // out.
        QTest::newRow("ready without api")
            << Value(
                   Value::Map{{QStringLiteral("ready"), true}, {QStringLiteral("messageCount"), 3}})
            << QStringLiteral("Ready \u00b7 dedicated \u00b7 3 messages");
        QTest::newRow("linux host")
            << Value(Value::Map{{QStringLiteral("platform"), QStringLiteral("linux")},
                                {QStringLiteral("ready"), true},
                                {QStringLiteral("messageCount"), 3}})
            << QStringLiteral("Ready \u00b7 dedicated \u00b7 3 messages");
        QTest::newRow("macos host")
            << Value(Value::Map{{QStringLiteral("platform"), QStringLiteral("macos")},
                                {QStringLiteral("ready"), true},
                                {QStringLiteral("messageCount"), 3}})
            << QStringLiteral("Ready \u00b7 dedicated \u00b7 3 messages");
        // Platform is looked at before ready: this map says ready is true and still gets the text
        // for a missing host. Only "macos" and "linux" pass in these rows.
        QTest::newRow("no host here")
            << Value(Value::Map{{QStringLiteral("platform"), QStringLiteral("unsupported")},
                                {QStringLiteral("ready"), true}})
            << "iMessage host is not part of this build";
        QTest::newRow("another platform")
            << Value(Value::Map{{QStringLiteral("platform"), QStringLiteral("windows")},
                                {QStringLiteral("ready"), true}})
            << "iMessage host is not part of this build";
        // Not being enabled hides the error, so a host nobody turned on does not show its
        // problems.
        QTest::newRow("disabled")
            << Value(Value::Map{{QStringLiteral("error"), QStringLiteral("x")}})
            << QStringLiteral(
                   "Optional \u2014 enable if you want agents to prompt you on iMessage");
        // Disk access is missing here too, but the host's own error text comes first.
        QTest::newRow("error") << Value(
                                      Value::Map{{QStringLiteral("enabled"), true},
                                                 {QStringLiteral("error"), QStringLiteral("Boom")}})
                               << "Boom";
        QTest::newRow("no disk access") << Value(Value::Map{{QStringLiteral("enabled"), true}})
                                        << "Choose a Messages database TARVO can read";
        QTest::newRow("no automation")
            << Value(Value::Map{{QStringLiteral("enabled"), true},
                                {QStringLiteral("fullDiskAccess"), true}})
            << "Sending needs osascript and Messages; reading works without";
        // Everything checked is in order but ready is false, so the general text is used. The next
        // row differs only in databaseExists.
        QTest::newRow("exists") << Value(Value::Map{{QStringLiteral("enabled"), true},
                                                    {QStringLiteral("fullDiskAccess"), true},
                                                    {QStringLiteral("automationGranted"), true},
                                                    {QStringLiteral("databaseExists"), true}})
                                << "iMessage host not ready";
        QTest::newRow("no database")
            << Value(Value::Map{{QStringLiteral("enabled"), true},
                                {QStringLiteral("fullDiskAccess"), true},
                                {QStringLiteral("automationGranted"), true}})
            << "No Messages database at the chosen path";
    }
    void summarises() {
        QFETCH(Value, map);
        QFETCH(QString, summary);
        QCOMPARE(IMessageHostStatus::fromMap(map).summary(), summary);
    }

    // Nothing is attached to the host end of the bus, so calls find no handler. The bridge must
    // still return complete records rather than throw or wait.
    void missingHostGivesTheUnsupportedStatus() {
        tarvo::engine::ChannelBus bus;
        IMessageBridge bridge(bus.appEnd());
        const IMessageHostStatus status = QCoro::waitFor(bridge.status());
        QCOMPARE(status.platform, QStringLiteral("unsupported"));
        QCOMPARE(status.error,
                 QStringLiteral("Native iMessage channel not registered \u2014 this build has no "
                                "iMessage host"));
        // The summary is chosen by the platform, so the longer error text above does not show up
        // in it.
        QCOMPARE(status.summary(), QStringLiteral("iMessage host is not part of this build"));
        QVERIFY(QCoro::waitFor(bridge.listRecentChats()).isEmpty());
        QCOMPARE(QCoro::waitFor(bridge.setEnabled(true)).platform, QStringLiteral("unsupported"));
        // The address is normalised on the app side before the call, so even a failed send reports
        // it: ten digits gain the prefix +1.
        const auto sent =
            QCoro::waitFor(bridge.send(QStringLiteral("5551234567"), QStringLiteral("hi")));
        QVERIFY(!sent.ok);
        QCOMPARE(sent.address, QStringLiteral("+15551234567"));
    }

    void hostErrorsBecomeRecords() {
        tarvo::engine::ChannelBus bus;
        CannedHost host(bus.hostEnd());
        IMessageBridge bridge(bus.appEnd());
        // The record carries the error message when there is one. The next reply has only a code,
        // and then the code takes its place.
        host.reply = MethodReply::error(QStringLiteral("denied"), QStringLiteral("Not allowed"));
        QCOMPARE(QCoro::waitFor(bridge.status()).error, QStringLiteral("Not allowed"));
        host.reply = MethodReply::error(QStringLiteral("only_code"));
        QCOMPARE(QCoro::waitFor(bridge.requestPermissions()).error, QStringLiteral("only_code"));
        // An address that is no phone number is only trimmed, without a country prefix.
        const auto sent =
            QCoro::waitFor(bridge.send(QStringLiteral(" ann@example.com "), QStringLiteral("x")));
        QCOMPARE(sent.error, QStringLiteral("only_code"));
        QCOMPARE(sent.address, QStringLiteral("ann@example.com"));

        // A successful reply of the wrong shape is handled like a failure: the status becomes the
        // unsupported one, and send reports an error text of its own.
        host.reply = MethodReply::success("not a map");
        QCOMPARE(QCoro::waitFor(bridge.status()).platform, QStringLiteral("unsupported"));
        QCOMPARE(QCoro::waitFor(bridge.send(QStringLiteral("+1 555"), QStringLiteral("x"))).error,
                 QStringLiteral("Unexpected send payload"));
    }

    void sendsWhatTheHubAsks() {
        tarvo::engine::ChannelBus bus;
        CannedHost host(bus.hostEnd());
        IMessageBridge bridge(bus.appEnd());
        host.reply = MethodReply::success(
            Value::Map{{QStringLiteral("ok"), true},
                       {QStringLiteral("method"), QStringLiteral("apple-script")}});
        // Punctuation is stripped from the number before +1 is added, while the body keeps its
        // leading and trailing spaces.
        const auto sent = QCoro::waitFor(
            bridge.send(QStringLiteral("(555) 123-4567"), QStringLiteral("  body kept  ")));
        QVERIFY(sent.ok);
        QCOMPARE(sent.address, QStringLiteral("+15551234567"));
        QCOMPARE(sent.method, QStringLiteral("apple-script"));
        QVERIFY(!sent.error);
        // The whole argument map is compared, so an extra or renamed key fails as well as a wrong
        // value.
        QCOMPARE(host.calls.last().arguments,
                 Value(Value::Map{{QStringLiteral("address"), QStringLiteral("+15551234567")},
                                  {QStringLiteral("body"), QStringLiteral("  body kept  ")}}));

        // The mode goes out in lower case, the one spelling that decoding accepts as Personal. The
        // canned reply is still the one for send; only the arguments matter here.
        QCoro::waitFor(bridge.setAccountMode(IMessageAccountMode::Personal));
        QCOMPARE(host.calls.last().arguments,
                 Value(Value::Map{{QStringLiteral("mode"), QStringLiteral("personal")}}));
        // Called without an argument, the bridge fills in a default pane.
        QCoro::waitFor(bridge.openPrivacyPane());
        QCOMPARE(host.calls.last().arguments,
                 Value(Value::Map{{QStringLiteral("pane"), QStringLiteral("fda")}}));
    }

    void chatListDropsWhatIsNotAChat() {
        tarvo::engine::ChannelBus bus;
        CannedHost host(bus.hostEnd());
        IMessageBridge bridge(bus.appEnd());
        // The list is used although ok is false. Of its four entries, the text and the map with an
        // empty chatGuid are dropped, which leaves g1 and g2.
        host.reply = MethodReply::success(Value::Map{
            {QStringLiteral("ok"), false},
            {QStringLiteral("chats"),
             Value::List{Value::Map{{QStringLiteral("chatGuid"), QStringLiteral("g1")},
                                    {QStringLiteral("handle"), QStringLiteral("+1555")}},
                         Value("junk"),
                         Value::Map{{QStringLiteral("chatGuid"), QStringLiteral("")}},
                         Value::Map{{QStringLiteral("chatGuid"), QStringLiteral("g2")},
                                    {QStringLiteral("displayName"), QStringLiteral("Ops")}}}}});
        const auto chats = QCoro::waitFor(bridge.listRecentChats());
        QCOMPARE(chats.size(), 2);
        // The title is the display name if there is one, otherwise the handle.
        QCOMPARE(chats[0].title(), QStringLiteral("+1555"));
        QCOMPARE(chats[1].title(), QStringLiteral("Ops"));
        // The bridge was given no limit, so it sends its default of 8.
        QCOMPARE(host.calls.last().arguments, Value(Value::Map{{QStringLiteral("limit"), 8}}));

        // A chats value that is no list gives an empty result, not an error.
        host.reply =
            MethodReply::success(Value::Map{{QStringLiteral("chats"), QStringLiteral("nope")}});
        QVERIFY(QCoro::waitFor(bridge.listRecentChats()).isEmpty());
    }
};

// Runs the tests under a QCoreApplication without a GUI, so they need no display.
QTEST_GUILESS_MAIN(IMessageBridgeTest)
#include "test_imessage_bridge.moc"
