/*
 * Checks the method and event channels that link the app end and the host end of one in-process
 * bus. Each slot makes its own bus and opens a channel of the same name on both ends, so nothing
 * carries over between slots. Calls and events are delivered through the event loop, which is why
 * results are awaited with QTRY checks or QCoro::waitFor and captured in locals that the callbacks
 * fill. The class is run through a plain function at the end, so the caller supplies main and the
 * application object.
 */
#include "engine/binary_messenger.h"
#include "engine/event_channel.h"
#include "engine/method_channel.h"
#include "support/event_flush.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <optional>
#include <qcorotask.h>

using namespace tarvo::engine;

class ChannelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Sends one call with a callback and two as coroutines, so both ways of calling and all three
    // kinds of answer are covered.
    void methodCallCrossesBothWays() {
        ChannelBus bus;
        MethodChannel host(bus.hostEnd(), QStringLiteral("t/echo"));
        MethodChannel app(bus.appEnd(), QStringLiteral("t/echo"));
        // Starts null, so the comparison at the end also fails if the handler never ran.
        QThread* handlerThread = nullptr;
        // The method name picks the answer: echo returns its arguments, fail returns an error with
        // details, and anything else counts as not implemented.
        host.setMethodCallHandler([&](const MethodCall& call, MethodResult result) {
            handlerThread = QThread::currentThread();
            if (call.method == QLatin1String("echo"))
                result.success(call.arguments);
            else if (call.method == QLatin1String("fail"))
                result.error(QStringLiteral("bad_args"), QStringLiteral("nope"), 1.5);
            else
                result.notImplemented();
        });

        std::optional<MethodReply> echo;
        bool replyOnUiThread = false;
        app.invokeMethod(QStringLiteral("echo"), Value{{QStringLiteral("x"), qint64(1)}},
                         [&](const MethodReply& r) {
                             echo = r;
                             replyOnUiThread = QThread::currentThread() == thread();
                         });
        // Asynchronous: nothing is delivered before the event loop runs.
        QVERIFY(!echo);
        // waitFor runs an event loop until the reply is in, so the earlier echo may well be
        // answered during these two waits.
        const MethodReply fail = QCoro::waitFor(app.call(QStringLiteral("fail")));
        const MethodReply unknown = QCoro::waitFor(app.call(QStringLiteral("nope")));
        QTRY_VERIFY(echo);

        QVERIFY(echo->isSuccess());
        QCOMPARE(echo->value[QStringLiteral("x")].toInt(), 1);
        QVERIFY(replyOnUiThread);
        QCOMPARE(handlerThread, thread());
        QVERIFY(fail.isError());
        QCOMPARE(fail.errorCode, QStringLiteral("bad_args"));
        QCOMPARE(fail.errorDetails.toDouble(), 1.5);
        QVERIFY(unknown.isNotImplemented());
    }

    void channelWithoutHandlerIsNotImplemented() {
        ChannelBus bus;
        // No host channel of this name exists yet, and the caller must still get an answer instead
        // of waiting forever.
        MethodChannel app(bus.appEnd(), QStringLiteral("t/nobody"));
        QVERIFY(QCoro::waitFor(app.call(QStringLiteral("anything"))).isNotImplemented());

        // Removing a handler takes the channel back to "not implemented".
        MethodChannel host(bus.hostEnd(), QStringLiteral("t/nobody"));
        host.setMethodCallHandler([](const MethodCall&, MethodResult r) { r.success(); });
        // An empty handler unregisters the one set just before, which would have answered with
        // success.
        host.setMethodCallHandler({});
        QVERIFY(QCoro::waitFor(app.call(QStringLiteral("anything"))).isNotImplemented());
    }

    void replyFromWorkerThreadArrivesOnUiThread() {
        ChannelBus bus;
        MethodChannel host(bus.hostEnd(), QStringLiteral("t/slow"));
        MethodChannel app(bus.appEnd(), QStringLiteral("t/slow"));
        QThread* worker = QThread::create([] {});
        host.setMethodCallHandler([&](const MethodCall&, MethodResult result) {
            // The result is captured by value because the handler returns, and its own copy goes
            // away, before the worker answers.
            worker = QThread::create([result] {
                result.success(QStringLiteral("done"));
                result.success(QStringLiteral("ignored: a second answer"));
            });
            worker->start();
        });
        std::optional<MethodReply> reply;
        QThread* replyThread = nullptr;
        app.invokeMethod(QStringLiteral("go"), {}, [&](const MethodReply& r) {
            reply = r;
            replyThread = QThread::currentThread();
        });
        QTRY_VERIFY(reply);
        // The thread must have finished before it is deleted, since Qt aborts when a running
        // QThread is destroyed. The reply can arrive while the worker is still making its second
        // answer.
        worker->wait();
        delete worker;
        // The first answer wins; the second one sent by the worker must leave no trace.
        QCOMPARE(reply->value.toString(), QStringLiteral("done"));
        QCOMPARE(replyThread, thread());
    }

    void droppedResultAnswersNotImplemented() {
        ChannelBus bus;
        MethodChannel host(bus.hostEnd(), QStringLiteral("t/drop"));
        MethodChannel app(bus.appEnd(), QStringLiteral("t/drop"));
        // The result is destroyed unused when the handler returns, and that alone has to produce
        // the reply.
        host.setMethodCallHandler([](const MethodCall&, MethodResult) {});
        QVERIFY(QCoro::waitFor(app.call(QStringLiteral("x"))).isNotImplemented());
    }

    void eventStream() {
        ChannelBus bus;
        EventChannel host(bus.hostEnd(), QStringLiteral("t/events"));
        EventChannel app(bus.appEnd(), QStringLiteral("t/events"));
        // Keeps the sink after the listen handler has returned, so the test can send events
        // whenever it likes.
        std::optional<EventSink> sink;
        Value listenArgs;
        int cancels = 0;
        // Returning nullopt accepts the listener; a reply returned here would refuse it, as
        // refusedListen shows.
        host.setStreamHandler({[&](const Value& args, EventSink s) -> std::optional<MethodReply> {
                                   listenArgs = args;
                                   sink = s;
                                   return std::nullopt;
                               },
                               [&](const Value&) { ++cancels; }});

        QList<Value> events;
        QStringList errors;
        bool done = false;
        std::optional<MethodReply> listenReply;
        app.listen(QStringLiteral("since:5"),
                   {[&](const Value& v) { events << v; },
                    [&](const QString& code, const QString&, const Value&) { errors << code; },
                    [&] { done = true; }},
                   [&](const MethodReply& r) { listenReply = r; });
        // Waits for both sides: the host has its sink and the app has its confirmation.
        QTRY_VERIFY(listenReply && sink);
        QVERIFY(listenReply->isSuccess());
        QCOMPARE(listenArgs.toString(), QStringLiteral("since:5"));

        sink->success(qint64(1));
        // An error doesn't end the stream: the 2 sent after it must still arrive, which makes two
        // events and one error.
        sink->error(QStringLiteral("db_locked"));
        sink->success(qint64(2));
        sink->endOfStream();
        sink->success(qint64(3)); // after the end: dropped
        QTRY_VERIFY(done);
        QCOMPARE(events.size(), 2);
        QCOMPARE(events.at(1).toInt(), 2);
        QCOMPARE(errors, QStringList{QStringLiteral("db_locked")});
        // The end sent by the host also closes the listening state on the app side, without a
        // cancel from the app.
        QVERIFY(!app.isListening());

        // A new listen, then cancel: the host hears the cancel and its sink goes quiet.
        sink.reset();
        // Cleared together with the sink, or the wait below would pass at once on what the first
        // listen left behind.
        listenReply.reset();
        app.listen({}, {[&](const Value& v) { events << v; }, {}, {}},
                   [&](const MethodReply& r) { listenReply = r; });
        QTRY_VERIFY(listenReply && sink);
        app.cancel();
        QTRY_COMPARE(cancels, 1);
        QVERIFY(!sink->isActive());
        sink->success(qint64(4));
        QVERIFY(tarvo::test::flushPostedEvents()); // a send would have been delivered by now
        // Still the two events from the first listen: the 4 sent after the cancel was dropped.
        QCOMPARE(events.size(), 2);
    }

    void refusedListen() {
        ChannelBus bus;
        EventChannel host(bus.hostEnd(), QStringLiteral("t/refuse"));
        EventChannel app(bus.appEnd(), QStringLiteral("t/refuse"));
        // Refuses every listener by returning an error, which must reach the caller as the reply
        // to listen.
        host.setStreamHandler({[](const Value&, EventSink) -> std::optional<MethodReply> {
                                   return MethodReply::error(QStringLiteral("denied"));
                               },
                               {}});
        std::optional<MethodReply> reply;
        app.listen({}, {}, [&](const MethodReply& r) { reply = r; });
        QTRY_VERIFY(reply);
        QCOMPARE(reply->errorCode, QStringLiteral("denied"));
    }
};

// Returns what qExec returns, which is 0 when all the tests passed, so a caller can combine it
// with the results of other test classes.
int runChannelTests(int argc, char** argv) {
    ChannelTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_channels.moc"
