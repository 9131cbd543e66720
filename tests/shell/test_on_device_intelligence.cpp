/*
 * Plays the host side of the on-device intelligence channel within the test and checks what the
 * app side makes of its replies. A ChannelBus supplies both ends: the host handler is set on
 * hostEnd, while run() calls summarize through appEnd and waits for the outcome. The handler has
 * to be set before run(), since the call is answered while run() waits.
 */
#include "test_on_device_intelligence.h"

#include "base/channel_names.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "native/intelligence/on_device_intelligence.h"

#include <QTest>
#include <qcorotask.h>

// Lets a data row hold a Value and QFETCH read it back; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(tarvo::engine::Value)

namespace tarvo {

namespace {

using engine::MethodReply;

SummaryOutcome run(engine::BinaryMessenger* messenger, const QString& text) {
    // waitFor spins an event loop until the coroutine ends, so the test slots can stay plain
    // functions.
    return QCoro::waitFor(OnDeviceIntelligence::summarize(messenger, text));
}

} // namespace

void OnDeviceIntelligenceTest::blankTextAsksNothing() {
    engine::ChannelBus bus;
    engine::MethodChannel host(bus.hostEnd(), channels::onDeviceIntelligence);
    int calls = 0;
    // A request sent by mistake would raise calls and put "x" in the summary, so it shows in both
    // checks below.
    host.setMethodCallHandler([&](const engine::MethodCall&, engine::MethodResult result) {
        ++calls;
        result.success(QStringLiteral("x"));
    });
    const SummaryOutcome outcome = run(bus.appEnd(), QStringLiteral("  \n \n "));
    QVERIFY(outcome.ok());
    QCOMPARE(outcome.summary, QString());
    QCOMPARE(calls, 0);
}

void OnDeviceIntelligenceTest::replies_data() {
    QTest::addColumn<int>("kind"); // 0 success, 1 error, 2 no handler
    QTest::addColumn<engine::Value>("value");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<bool>("ok");
    // Line breaks around the reply go, while the one between the two bullets stays.
    QTest::newRow("trimmed") << 0 << engine::Value("\n\n• one\n• two\n\n") << "• one\n• two"
                             << true;
    QTest::newRow("null reply") << 0 << engine::Value() << "" << true;
    QTest::newRow("host error") << 1 << engine::Value() << "" << false;
    QTest::newRow("no handler") << 2 << engine::Value() << "" << false;
}

void OnDeviceIntelligenceTest::replies() {
    QFETCH(int, kind);
    QFETCH(engine::Value, value);
    QFETCH(QString, summary);
    QFETCH(bool, ok);
    engine::ChannelBus bus;
    engine::MethodChannel host(bus.hostEnd(), channels::onDeviceIntelligence);
    engine::MethodCall seen;
    // Kind 2 sets no handler; the call must still come back, with a failed outcome.
    if (kind != 2) {
        host.setMethodCallHandler([&](const engine::MethodCall& call, engine::MethodResult result) {
            seen = call;
            if (kind == 0)
                result.success(value);
            else
                result.error(QStringLiteral("infer"), QStringLiteral("model failed"));
        });
    }
    const QString text = QStringLiteral("  A page with text.  ");
    const SummaryOutcome outcome = run(bus.appEnd(), text);
    QCOMPARE(outcome.ok(), ok);
    QCOMPARE(outcome.summary, summary);
    if (kind != 2) {
        QCOMPARE(seen.method, QStringLiteral("summarize"));
        // Sent as given, not trimmed.
        QCOMPARE(seen.arguments[QStringLiteral("text")].toString(), text);
    }
    if (kind == 1)
        QVERIFY(outcome.error.contains(QStringLiteral("model failed")));
}

} // namespace tarvo
