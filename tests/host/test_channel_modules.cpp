// The host's heavier channels live in modules mapped on their first call: a session that never
// uses them never loads what they link, and a call still gets its answer.

#include "base/channel_names.h"
#include "engine/method_channel.h"
#include "main_window.h"
#include "modules/channel_module.h"
#include "platform/preferences/preference_store.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;

namespace {

bool isMapped(const QString& fileName) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains(fileName.toUtf8());
}

std::optional<engine::MethodReply> call(engine::BinaryMessenger* messenger, const QString& channel,
                                        const QString& method) {
    std::optional<engine::MethodReply> reply;
    engine::MethodChannel::invokeOn(messenger, channel, method, {},
                                    [&](const engine::MethodReply& r) { reply = r; });
    (void)QTest::qWaitFor([&] { return reply.has_value(); }, 10000);
    return reply;
}

} // namespace

class ChannelModulesTest : public QObject {
    Q_OBJECT

    QTemporaryDir config_;

private Q_SLOTS:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", config_.path().toUtf8()); }

    // Nothing is mapped at start; the first call maps the module and gets the module's answer,
    // and later calls reach the module directly.
    void firstCallLoadsTheModule() {
        const QString module = QStringLiteral("libtarvo_intelligence.so");
        host::MainWindow window;
        QVERIFY(!isMapped(module));
        QVERIFY(!isMapped(QStringLiteral("libtarvo_imessage.so")));
        QVERIFY(!isMapped(QStringLiteral("libtarvo_media.so")));

        // As the program's window does, on a bus whose app end the test holds.
        engine::ChannelBus bus;
        platform::PreferenceStore preferences;
        host::ChannelModule intelligence(module, "TARVO_INTELLIGENCE_MODULE",
                                         {channels::onDeviceIntelligence},
                                         {bus.hostEnd(), &preferences});
        for (int i = 0; i < 2; ++i) {
            const auto reply =
                call(bus.appEnd(), channels::onDeviceIntelligence, QStringLiteral("capabilities"));
            QVERIFY(reply);
            QVERIFY2(reply->isSuccess(), qPrintable(reply->errorMessage));
            QVERIFY(!reply->value.toMap().isEmpty());
            QVERIFY(isMapped(module));
        }
        QVERIFY(!isMapped(QStringLiteral("libtarvo_media.so")));
    }

    // A module that is not there answers as a channel nobody serves, every time, and the program
    // goes on.
    void aMissingModuleAnswersNotImplemented() {
        QTemporaryDir empty;
        qputenv("TARVO_TEST_MISSING_MODULE", empty.filePath(QStringLiteral("libnone.so")).toUtf8());
        engine::ChannelBus bus;
        platform::PreferenceStore preferences;
        const QString channel = QStringLiteral("tarvo/test_missing");
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("channel module not loaded")));
        host::ChannelModule module(QStringLiteral("libnone.so"), "TARVO_TEST_MISSING_MODULE",
                                   {channel}, {bus.hostEnd(), &preferences});
        for (int i = 0; i < 2; ++i) {
            const auto reply = call(bus.appEnd(), channel, QStringLiteral("anything"));
            QVERIFY(reply);
            QVERIFY(reply->isNotImplemented());
        }
        QVERIFY(!module.isLoaded());
        QVERIFY(!module.errorString().isEmpty());
    }

    // A loopback API the user left on serves from the start, without a call from the app.
    void anApiLeftOnLoadsAtStart() {
        {
            platform::PreferenceStore preferences;
            preferences.setBool(QStringLiteral("tarvo.imessage.enabled"), true);
        }
        host::MainWindow window;
        QVERIFY(isMapped(QStringLiteral("libtarvo_imessage.so")));
        platform::PreferenceStore().setBool(QStringLiteral("tarvo.imessage.enabled"), false);
    }

    // The program itself links none of what the modules bring.
    void theProgramLinksNoneOfTheModulesLibraries() {
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"),
                  {qEnvironmentVariable("TARVO_BIN_DIR") + QStringLiteral("/tarvo")});
        QVERIFY(ldd.waitForFinished(10000));
        const QByteArray linked = ldd.readAllStandardOutput();
        QVERIFY2(linked.contains("libtarvo_engine"), linked.constData());
        for (const char* library :
             {"libsqlite3", "libqt6keychain", "libcld2", "libQt6Multimedia", "libpulse"})
            QVERIFY2(!linked.contains(library), library);
    }
};

QTEST_MAIN(ChannelModulesTest)
#include "test_channel_modules.moc"
