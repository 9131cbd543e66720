// Media devices: the host's channel over Qt Multimedia's real inventory (whatever this machine
// has, possibly nothing), and the app's reading of every reply shape from a fake host.

#include "base/channel_names.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "media/media_device_channel.h"
#include "native/media/media_device_discovery.h"

#include <QAudioDevice>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QTest>
#include <qcorotask.h>

using namespace tarvo;
using engine::MethodReply;
using engine::Value;

// Runs both ends of a channel bus in one process: on the host end sits either the real
// MediaDeviceChannel or a fake that returns one prepared reply, and on the app end
// MediaDeviceDiscovery turns the reply into an inventory or an access answer. The tables carry
// whole MethodReply values as test data, which is why the type is declared to Qt's meta-type
// system here. Tests that need a bus build their own, so a handler set in one does not answer in
// another. Counts from the real host are compared with what Qt reports at that moment, so zero
// devices is a valid result.
Q_DECLARE_METATYPE(engine::MethodReply)

namespace {

// The label is derived from the id, so "usb" gets "L usb". The outer QString turns the
// concatenation into a plain string even where Qt's string builder would leave an expression type.
Value device(const QString& id, const QString& kind = QStringLiteral("audioinput")) {
    return Value(Value::Map{{QStringLiteral("id"), id},
                            {QStringLiteral("label"), QString(QStringLiteral("L ") + id)},
                            {QStringLiteral("kind"), kind}});
}

// The method name is taken by value because a coroutine keeps its own copy across a suspension,
// while the channel is only referenced and must outlive the task. The callers block in waitFor,
// which keeps it alive.
QCoro::Task<MethodReply> call(engine::MethodChannel& channel, QString method) {
    co_return co_await channel.call(method);
}

// Keeps the order of the list, so comparing the result checks the order of the devices as well as
// which ones are there.
QStringList ids(const Value::List& devices) {
    QStringList out;
    for (const Value& d : devices)
        out << d[QStringLiteral("id")].toString();
    return out;
}

} // namespace

class MediaDevicesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void merge() {
        // Covers three cases at once: "usb" is already in the primary list, "virtual" comes twice
        // within this list, and one entry has a number for its id. Just one "virtual" may be
        // added.
        Value::List secondary{device(QStringLiteral("usb")), device(QStringLiteral("virtual")),
                              Value(Value::Map{{QStringLiteral("id"), 7}}),
                              device(QStringLiteral("virtual"))};
        const Value::List merged = host::MediaDeviceChannel::mergeDevices(
            {device(QStringLiteral("built-in")), device(QStringLiteral("usb"))}, secondary);
        QCOMPARE(ids(merged), (QStringList{QStringLiteral("built-in"), QStringLiteral("usb"),
                                           QStringLiteral("virtual")}));
    }

    // The host answers with what Qt Multimedia reports here, through the engine.
    void hostListsThisMachine() {
        engine::ChannelBus bus;
        host::MediaDeviceChannel channel(bus.hostEnd());
        // A plain channel on the app end shows the host's reply before MediaDeviceDiscovery has
        // interpreted it.
        engine::MethodChannel raw(bus.appEnd(), channels::mediaDevices);
        const MethodReply reply = QCoro::waitFor(call(raw, QStringLiteral("enumerateDevices")));
        QVERIFY(reply.isSuccess());
        QCOMPARE(reply.value[QStringLiteral("platform")].toString(), QStringLiteral("linux"));
        MediaDeviceDiscovery discovery(bus.appEnd());
        const MediaDeviceInventory inventory = QCoro::waitFor(discovery.enumerate());
        QVERIFY(!inventory.error);
        // Qt is asked a second time here, so a device plugged in or removed between the two
        // queries would make the counts differ.
        QCOMPARE(inventory.microphones.size(), QMediaDevices::audioInputs().size());
        QCOMPARE(inventory.speakers.size(), QMediaDevices::audioOutputs().size());
        QCOMPARE(inventory.cameras.size(), QMediaDevices::videoInputs().size());
        for (const TarvoMediaDevice& d : inventory.speakers)
            QCOMPARE(d.kind, QStringLiteral("audiooutput"));
        // Access needs a default microphone; the answer is a boolean either way.
        const bool granted = QCoro::waitFor(discovery.requestAccess());
        // Both defaults count: with a microphone but no camera the expected answer is false.
        QCOMPARE(granted, !QMediaDevices::defaultAudioInput().isNull() &&
                              !QMediaDevices::defaultVideoInput().isNull());
        const MethodReply other = QCoro::waitFor(call(raw, QStringLiteral("nonsense")));
        QVERIFY(other.isNotImplemented());
    }

    // The summary column holds either the counts or the error text, since summary() returns one or
    // the other. An empty firstMic means the row does not check a microphone.
    void reading_data() {
        QTest::addColumn<MethodReply>("reply");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("firstMic");
        // The flag is the text "true", not a boolean, and the expected JSON has isDefault false.
        // Label and kind are missing, so they come out as "Unknown device" and, for the microphone
        // list, "audioinput".
        const Value::Map bare{{QStringLiteral("id"), QStringLiteral("m1")},
                              {QStringLiteral("isDefault"), QStringLiteral("true")}};
        QTest::newRow("defaults of a bare device")
            << MethodReply::success(
                   Value::Map{{QStringLiteral("microphones"), Value::List{bare}},
                              {QStringLiteral("platform"), QStringLiteral("linux")}})
            << "1 mic · 0 speaker · 0 camera"
            << "{\"id\":\"m1\",\"label\":\"Unknown "
               "device\",\"kind\":\"audioinput\",\"isDefault\":false}";
        // The three microphone entries all drop out, giving 0, and a speaker value of the wrong
        // type counts as an empty list. Neither spoils the rest of the reply: the camera is still
        // counted.
        QTest::newRow("empty and missing ids left out, non-maps skipped")
            << MethodReply::success(Value::Map{
                   {QStringLiteral("microphones"),
                    Value::List{Value(Value::Map{{QStringLiteral("id"), QString()}}),
                                Value(Value::Map{{QStringLiteral("label"), QStringLiteral("x")}}),
                                Value(3)}},
                   {QStringLiteral("speakers"), QStringLiteral("not a list")},
                   {QStringLiteral("cameras"),
                    Value::List{device(QStringLiteral("c"), QStringLiteral("videoinput"))}}})
            << "0 mic · 0 speaker · 1 camera" << QString();
        // A reply can succeed as a call and still carry an error in its map; that text then
        // replaces the counts.
        QTest::newRow("error only")
            << MethodReply::success(
                   Value::Map{{QStringLiteral("error"), QStringLiteral("No audio server")}})
            << "No audio server" << QString();
        QTest::newRow("not a map") << MethodReply::success(Value(Value::List{}))
                                   << "Unexpected discovery payload" << QString();
        QTest::newRow("error with a message")
            << MethodReply::error(QStringLiteral("busy"), QStringLiteral("Device busy"))
            << "Device busy" << QString();
        // With no message to show, the error code takes its place.
        QTest::newRow("error without a message")
            << MethodReply::error(QStringLiteral("busy")) << "busy" << QString();
        QTest::newRow("no handler")
            << MethodReply::notImplemented()
            << "Native media channel not registered — rebuild the Silicon app" << QString();
    }
    // Through a fake host on the channel, as the app sees it.
    void reading() {
        QFETCH(MethodReply, reply);
        QFETCH(QString, summary);
        QFETCH(QString, firstMic);
        engine::ChannelBus bus;
        engine::MethodChannel fakeHost(bus.hostEnd(), channels::mediaDevices);
        // Answers whatever method is called with the row's reply, held by value in the handler.
        fakeHost.setMethodCallHandler(
            [reply](const engine::MethodCall&, engine::MethodResult result) {
                result.reply(reply);
            });
        MediaDeviceDiscovery discovery(bus.appEnd());
        const MediaDeviceInventory inventory = QCoro::waitFor(discovery.enumerate());
        QCOMPARE(inventory.summary(), summary);
        // value(0) gives a default device when the list is empty, so a lost microphone fails the
        // comparison instead of reading out of range.
        if (!firstMic.isEmpty())
            QCOMPARE(inventory.microphones.value(0).toJson(), firstMic);
    }

    // Just a boolean true grants access. The text "true", an error and a missing handler all count
    // as refusal.
    void access_data() {
        QTest::addColumn<MethodReply>("reply");
        QTest::addColumn<bool>("granted");
        QTest::newRow("true") << MethodReply::success(true) << true;
        QTest::newRow("text true") << MethodReply::success(QStringLiteral("true")) << false;
        QTest::newRow("error") << MethodReply::error(QStringLiteral("denied")) << false;
        QTest::newRow("no handler") << MethodReply::notImplemented() << false;
    }
    void access() {
        QFETCH(MethodReply, reply);
        QFETCH(bool, granted);
        engine::ChannelBus bus;
        engine::MethodChannel fakeHost(bus.hostEnd(), channels::mediaDevices);
        // The handler writes here through a reference. waitFor returns after the reply has
        // arrived, so the arguments are in place when they are checked.
        Value asked;
        fakeHost.setMethodCallHandler(
            [&asked, reply](const engine::MethodCall& call, engine::MethodResult result) {
                asked = call.arguments;
                result.reply(reply);
            });
        MediaDeviceDiscovery discovery(bus.appEnd());
        QCOMPARE(QCoro::waitFor(discovery.requestAccess()), granted);
        // Checked for refused rows too: the request has to name the camera whatever the answer
        // turns out to be.
        QVERIFY(asked[QStringLiteral("camera")].isTrue());
    }
};

// No widgets are used, so a core application is enough; it supplies the event loop that waitFor
// runs on.
QTEST_GUILESS_MAIN(MediaDevicesTest)
#include "test_media_devices.moc"
