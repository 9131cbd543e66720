// The analytics client: events, the durable queue, sessions, batching against a loopback
// service, the device context, screen views, the extension runtime and the facade.

#include "analytics_setup.h"
#include "morvena_analytics.h"
#include "morvena_ids.h"
#include "native/http/analytics_http.h"
#include "platform/preferences/preference_store.h"
#include "support/fake_timer_clock.h"
#include "support/loopback_http_server.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using test::LoopbackHttpServer;

namespace {

// The original name is also kept as the property "n", so a test that renames the event afterwards
// can still tell which one it was. The default time is the machine's clock, not the fake one of
// the tests.
MorvenaQueuedEvent queuedEvent(const QString& name,
                               const QDateTime& at = QDateTime::currentDateTimeUtc()) {
    return {name,
            QStringLiteral("tarvo"),
            QStringLiteral("v_1"),
            QStringLiteral("s_1"),
            at.toUTC(),
            QJsonObject{{QStringLiteral("n"), name}}};
}

QStringList namesOf(const QList<MorvenaQueuedEvent>& events) {
    QStringList out;
    for (const auto& e : events)
        out << e.name;
    return out;
}

// A body that is not a JSON object, or has no "events" array, gives an empty array. That lets
// sentNames() walk over extension-runtime requests without filtering them.
QJsonArray eventsOf(const LoopbackHttpServer::Request& request) {
    return QJsonDocument::fromJson(request.body).object().value(QStringLiteral("events")).toArray();
}

// The analytics service on loopback: answers batches with 200, or with `failStatus` for the
// batch numbered `failAt` (1-based; 0: none) or for every batch when `failAll`.
struct Service {
    int failAt = 0;
    bool failAll = false;
    int failStatus = 500;
    // Raised before duringBatch runs and before failAt is compared, so the first batch is number 1
    // in both. started() sets it back to 0, which makes the numbering begin after the batches of
    // the initialisation.
    int batches = 0;
    // Runs inside the handler, before the answer is built. The client is still waiting for its
    // batch at that moment, so whatever is tracked here falls in the middle of a send.
    std::function<void()> duringBatch;
    // The handler keeps a pointer to this object, so a Service must stay where it was built. It
    // also reads `runtime`, a member initialised after the server; this holds because listening
    // starts in the constructor body, when the members are complete.
    LoopbackHttpServer server{[this](const LoopbackHttpServer::Request& r) {
        // The request path carries its query string, hence the prefix test. Runtime requests
        // return before the counter is raised, so they never shift the batch that failAt picks.
        if (r.path.startsWith("/api/v1/extensions/runtime"))
            return runtime;
        ++batches;
        if (duringBatch)
            duringBatch();
        // With failAt 2 the answers are 200, 500, 200: the failure is a single one. With failAt 0
        // nothing matches, since the count is already 1 at the first batch.
        const bool fail = failAll || batches == failAt;
        return LoopbackHttpServer::Response{.status = fail ? failStatus : 200,
                                            .body = R"({"accepted":1})"};
    }};
    // Tests that do not set an answer leave the extension runtime as not found.
    LoopbackHttpServer::Response runtime{.status = 404};
    Service() { server.start(); }
    QString origin() const { return server.url().toString(); } // with its trailing "/"
    // Refused batches are included, because the server lists requests by arrival and not by
    // outcome. This is what lets a test see that sending stopped after a failure.
    QList<int> batchSizes() const {
        QList<int> out;
        for (const auto& r : server.requests) {
            if (r.path == "/api/analytics/batch")
                out << int(eventsOf(r).size());
        }
        return out;
    }
    // Flattens the requests in order of arrival, so a comparison checks order and repetition
    // across batches as well as content. The wire form names an event under "event"; the stored
    // form uses "name".
    QStringList sentNames() const {
        QStringList out;
        for (const auto& r : server.requests) {
            for (const QJsonValue& e : eventsOf(r))
                out << e[QStringLiteral("event")].toString();
        }
        return out;
    }
};

// Stands for the window that the client observes. An empty `now` means that there is no window to
// measure.
class FakeWindow : public MorvenaWindowMetrics {
public:
    std::optional<MorvenaViewport> now;
    std::optional<MorvenaViewport> viewport() const override { return now; }
    // Takes logical sizes and stores them multiplied by the ratio, which is the form a
    // MorvenaViewport holds: 700 x 1600 at ratio 2 becomes 1400 x 3200. The value is set before
    // the signal, so a slot that asks for viewport() gets the new size.
    void resize(double w, double h, double ratio = 1) {
        now = MorvenaViewport{w * ratio, h * ratio, ratio};
        Q_EMIT changed();
    }
};

} // namespace

// Qt Test runs the slots in the order of their declaration on one object. init() renews the
// preferences but not the clock, so time moved by one test stays moved for those after it. Tests
// that expect the literal start time, such as readingStoredEntries and idsHaveTheirForm, therefore
// have to stand before the first one that advances the clock.
class AnalyticsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and, for those with a _data slot, before every row.
    void init();

    void storedAndWireForms();
    void readingStoredEntries_data();
    void readingStoredEntries();
    void loadingTheStoredQueue_data();
    void loadingTheStoredQueue();
    void the201stEventPushesOutTheOldest();
    void commitDrain();
    void idsHaveTheirForm();
    void sessionsSurviveShortPauses();
    void touchStartsASessionAtExactlyTheTimeOut_data();
    void touchStartsASessionAtExactlyTheTimeOut();

    void theFirstBatchWaitsUntilTheAppIsShown();
    void aBurstIsSentAfterTheFlushDelay();
    void aFullBatchIsSentAtOnce();
    void batchesOf25UntilOneFails_data();
    void batchesOf25UntilOneFails();
    void aFailingServiceKeepsEverythingAcrossARestart();
    void eventsRecordedDuringASendAreNeitherLostNorSentTwice();
    void batchRequest();
    void eventProperties();
    void deviceContext_data();
    void deviceContext();
    void windowChangesAreDebounced();
    void screenViews();
    void lifecycle();
    void extensionRuntime_data();
    void extensionRuntime();
    void facade();

private:
    // Gives the client plain pointers to the fixture's store and clock, so a client must be gone,
    // or no longer used, before the preferences are reopened. A null window is allowed and stands
    // for a client without one.
    MorvenaAnalyticsImpl::Services services(FakeWindow* window = nullptr) {
        MorvenaAnalyticsImpl::Services services;
        services.preferences = prefs_.get();
        services.clock = &clock_;
        services.http = [] { return std::make_unique<AnalyticsHttp>(); };
        services.window = window;
        return services;
    }
    // Not initialised: nothing has been recorded yet, so tests can fill the queue themselves and
    // know its exact content.
    std::unique_ptr<MorvenaAnalyticsImpl> client(Service& service, FakeWindow* window = nullptr) {
        MorvenaConfig config;
        config.apiOrigin = service.origin();
        return std::make_unique<MorvenaAnalyticsImpl>(config, services(window));
    }
    // Initialised, with what initialisation sends already delivered.
    std::unique_ptr<MorvenaAnalyticsImpl> started(Service& service, FakeWindow* window = nullptr) {
        auto c = client(service, window);
        // initialize() returns the reason when it fails, so a value here means failure. Callers
        // check the returned pointer before they use it.
        if (c->initialize())
            return nullptr;
        // Both conditions are needed: the queue has to be drained and the send that drained it
        // finished, or its tail would run into the test. The limit is 5000 ms of real time, as the
        // requests travel over real sockets while the fake clock stands still.
        if (!QTest::qWaitFor([&c] { return c->queue().isEmpty() && !c->isFlushing(); }, 5000))
            return nullptr;
        // Forgetting the requests of the initialisation lets a test compare with exactly the
        // events it tracks itself.
        service.server.requests.clear();
        service.batches = 0;
        return c;
    }
    // Stands for a restart of the app on the same file. The new store is built before the old one
    // is destroyed, and objects created earlier still hold the old pointer, so they must not reach
    // for their preferences afterwards.
    void reopenPreferences() { prefs_ = std::make_unique<platform::PreferenceStore>(prefsPath()); }
    QString prefsPath() const { return dir_.filePath(QStringLiteral("tarvo.conf")); }

    // Declared before the store, and so destroyed after it: the directory outlasts the object that
    // works in it.
    QTemporaryDir dir_;
    std::unique_ptr<platform::PreferenceStore> prefs_;
    test::FakeTimerClock clock_{QDateTime(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC)};
};

void AnalyticsTest::init() {
    // The file has to go before the new store is opened, or visitor, session and queue of the
    // previous test would be found again.
    QFile::remove(prefsPath());
    reopenPreferences();
}

void AnalyticsTest::storedAndWireForms() {
    MorvenaQueuedEvent e = queuedEvent(QStringLiteral("screen_viewed"),
                                       QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 67), Qt::UTC));
    // The quotes check the escaping in both forms. The property "n" was set from the first name
    // and therefore still reads "screen_viewed" in the expected text.
    e.name = QStringLiteral("say \"hi\"");
    // A comparison byte by byte, so it also fixes the order of the keys and the padding of the
    // milliseconds: 5 s and 67 ms are written as 05.067.
    QCOMPARE(e.toJson(), QByteArray(R"({"name":"say \"hi\"","site_id":"tarvo","visitor_id":"v_1",)"
                                    R"("session_id":"s_1","timestamp":"2026-01-02T03:04:05.067Z",)"
                                    R"("properties":{"n":"screen_viewed"}})"));
    QVERIFY(e.toTrackPayload().startsWith(R"({"event":"say \"hi\"","site_id")"));
    // A stored form reads back as the same event.
    const auto back =
        MorvenaQueuedEvent::fromJson(QJsonDocument::fromJson(e.toJson()).object(), clock_.now());
    QCOMPARE(*back, e);
}

void AnalyticsTest::readingStoredEntries_data() {
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("timestamp");
    // The start of the fake clock, which is what an entry gets when its timestamp is missing or
    // cannot be parsed. A bad timestamp is thus repaired, while a name or properties of the wrong
    // type make the whole entry unreadable.
    const QString now = QStringLiteral("2026-12-14T09:00:00.000Z");
    QTest::newRow("name") << QByteArray(R"({"name":"a","timestamp":"2026-01-01T00:00:00.000Z"})")
                          << true << "a"
                          << "2026-01-01T00:00:00.000Z";
    QTest::newRow("event instead of name") << QByteArray(R"({"event":"b"})") << true << "b" << now;
    QTest::newRow("neither") << QByteArray(R"({"site_id":"tarvo"})") << true << "unknown" << now;
    QTest::newRow("unparsable timestamp")
        << QByteArray(R"({"name":"c","timestamp":"yesterday"})") << true << "c" << now;
    // Digits beyond the milliseconds are dropped: .123456 reads back as .123.
    QTest::newRow("microseconds")
        << QByteArray(R"({"name":"d","timestamp":"2026-01-01T00:00:00.123456Z"})") << true << "d"
        << "2026-01-01T00:00:00.123Z";
    QTest::newRow("a name of the wrong type") << QByteArray(R"({"name":5})") << false << ""
                                              << "";
    QTest::newRow("properties not an object")
        << QByteArray(R"({"name":"e","properties":[]})") << false << ""
        << "";
}

void AnalyticsTest::readingStoredEntries() {
    QFETCH(QByteArray, entry);
    QFETCH(bool, readable);
    const auto e =
        MorvenaQueuedEvent::fromJson(QJsonDocument::fromJson(entry).object(), clock_.now());
    QCOMPARE(e.has_value(), readable);
    // isReadable() has to give the same verdict as fromJson(), so each row is put to both.
    QCOMPARE(MorvenaQueuedEvent::isReadable(QJsonDocument::fromJson(entry).object()), readable);
    if (!readable)
        return;
    QTEST(e->name, "name");
    QTEST(morvenaTimestamp(e->timestamp), "timestamp");
}

void AnalyticsTest::loadingTheStoredQueue_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QStringList>("names");
    // Stored text that is not a JSON array leaves the queue in memory as it was, with the event
    // enqueued before the load.
    const QStringList unchanged{QStringLiteral("kept")};
    QTest::newRow("not JSON") << QByteArray("{{{ not json") << unchanged;
    QTest::newRow("an object") << QByteArray(R"({"name":"x"})") << unchanged;
    QTest::newRow("empty") << QByteArray() << unchanged;
    // Two kinds of bad entry are treated differently. A value that is no object is passed over and
    // reading goes on; an object that cannot be read, as in the next row, ends the reading there,
    // so "c" is lost although it is well formed.
    QTest::newRow("entries that are not objects are skipped")
        << QByteArray(R"([1,{"name":"a"},"x",{"event":"b"}])")
        << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("stops at the first broken entry")
        << QByteArray(R"([{"name":"a"},{"name":7},{"name":"c"}])")
        << QStringList{QStringLiteral("a")};
    QByteArray huge = "[";
    for (int i = 0; i < 100000; ++i)
        huge += (i ? ",{\"name\":\"e" : "{\"name\":\"e") + QByteArray::number(i) + "\"}";
    huge += ']';
    QStringList newest;
    // The queue holds 200 events, so of e0 to e99999 the entries e99800 to e99999 remain.
    for (int i = 100000 - 200; i < 100000; ++i)
        newest << QStringLiteral("e%1").arg(i);
    QTest::newRow("100,000 entries: the newest 200") << huge << newest;
}

void AnalyticsTest::loadingTheStoredQueue() {
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, names);
    MorvenaEventQueue queue(prefs_.get(), clock_);
    queue.enqueue(queuedEvent(QStringLiteral("kept")));
    // Written after the enqueue, because the queue stores itself when it changes and would
    // otherwise overwrite the text of this row.
    prefs_->setString(MorvenaEventQueue::storageKey, QString::fromUtf8(stored));
    queue.load();
    QCOMPARE(namesOf(queue.events()), names);
}

void AnalyticsTest::the201stEventPushesOutTheOldest() {
    MorvenaEventQueue queue(prefs_.get(), clock_);
    for (int i = 1; i <= 201; ++i)
        queue.enqueue(queuedEvent(QStringLiteral("e%1").arg(i)));
    // With e1 to e201 enqueued, the last one exceeds the limit by one and e1 leaves, which puts e2
    // in front.
    QCOMPARE(queue.size(), 200);
    QCOMPARE(queue.events().first().name, QStringLiteral("e2"));
    // The stored queue is the queue: a fresh load (another run) reads the same 200.
    reopenPreferences();
    MorvenaEventQueue restarted(prefs_.get(), clock_);
    restarted.load();
    QCOMPARE(restarted.events(), queue.events());
}

void AnalyticsTest::commitDrain() {
    MorvenaEventQueue queue(prefs_.get(), clock_);
    for (int i = 0; i < 12; ++i)
        queue.enqueue(queuedEvent(QStringLiteral("e%1").arg(i)));
    // Draining nothing is allowed and leaves all 12 events in place.
    queue.commitDrain(0);
    QCOMPARE(queue.size(), 12);
    queue.commitDrain(2);
    QCOMPARE(queue.events().first().name, QStringLiteral("e2"));
    // Ten events are left by now; a count beyond the end empties the queue rather than failing.
    // The stored form is then an empty array, not a missing key.
    queue.commitDrain(30);
    QVERIFY(queue.isEmpty());
    QCOMPARE(prefs_->getString(MorvenaEventQueue::storageKey), QStringLiteral("[]"));
}

void AnalyticsTest::idsHaveTheirForm() {
    // The number is the fake clock's start, 2026-12-14 09:00 UTC, in milliseconds. The clock does
    // not move inside the loop, so the 200 ids share it and differ by their last ten characters
    // alone.
    const QRegularExpression form(QStringLiteral("^v_1797238800000_[0-9a-z]{10}$"));
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString id = mintMorvenaId(QStringLiteral("v"), clock_.now());
        QVERIFY2(form.match(id).hasMatch(), qPrintable(id));
        seen.insert(id);
    }
    QCOMPARE(seen.size(), 200);
}

void AnalyticsTest::sessionsSurviveShortPauses() {
    MorvenaSessionStore first(prefs_.get(), clock_);
    // load() returns an error text or nothing, so the negation reads as "loaded". On an empty
    // store it also creates the visitor and the session.
    QVERIFY(!first.load());
    QVERIFY(first.visitorId()->startsWith(QStringLiteral("v_")));
    QVERIFY(first.sessionId()->startsWith(QStringLiteral("s_")));

    // One millisecond short of the time-out of 30 minutes, both ids are taken over from the stored
    // values. After a further pause of the full 1800000 ms the visitor stays and the session is
    // replaced.
    clock_.advanceMs(1800000 - 1);
    MorvenaSessionStore soon(prefs_.get(), clock_);
    QVERIFY(!soon.load());
    QCOMPARE(soon.visitorId(), first.visitorId());
    QCOMPARE(soon.sessionId(), first.sessionId());

    clock_.advanceMs(1800000);
    MorvenaSessionStore later(prefs_.get(), clock_);
    QVERIFY(!later.load());
    QCOMPARE(later.visitorId(), first.visitorId());
    QVERIFY(later.sessionId() != first.sessionId());
    QCOMPARE(prefs_->getString(MorvenaSessionStore::sessionKey), later.sessionId());

    // A store that cannot be written fails the load with the reason.
    const QString blocked = dir_.filePath(QStringLiteral("blocked.conf"));
    // A directory at the file's path makes the store impossible to write.
    QDir().mkpath(blocked);
    platform::PreferenceStore unwritable(blocked);
    MorvenaSessionStore broken(&unwritable, clock_);
    // A load that succeeded would give the empty text here and fail the check, so this asserts
    // both that there is an error and that it names the key.
    QVERIFY(broken.load().value_or(QString()).contains(QStringLiteral("morvena_visitor_id")));
}

void AnalyticsTest::touchStartsASessionAtExactlyTheTimeOut_data() {
    QTest::addColumn<qint64>("pauseMs");
    QTest::addColumn<bool>("newSession");
    QTest::newRow("1799999 ms") << qint64(1799999) << false;
    QTest::newRow("1800000 ms") << qint64(1800000) << true;
}

void AnalyticsTest::touchStartsASessionAtExactlyTheTimeOut() {
    QFETCH(qint64, pauseMs);
    QFETCH(bool, newSession);
    MorvenaSessionStore store(prefs_.get(), clock_);
    QVERIFY(!store.load());
    const auto before = store.sessionId();
    clock_.advanceMs(pauseMs);
    store.touch();
    QCOMPARE(store.sessionId() != before, newSession);
    // The time of the last activity moves on whether or not a new session began; otherwise several
    // short pauses would add up to a time-out. The stored text has to follow as well, since the
    // next run decides by it.
    QCOMPARE(store.lastActiveMs(), clock_.now().toMSecsSinceEpoch());
    QCOMPARE(prefs_->getString(MorvenaSessionStore::lastActiveKey),
             QString::number(clock_.now().toMSecsSinceEpoch()));
}

// The launch's first request does not stand before the first paint: the session start leaves
// when the app says it is shown, without waiting for the timed flush.
void AnalyticsTest::theFirstBatchWaitsUntilTheAppIsShown() {
    Service service;
    MorvenaConfig config;
    config.apiOrigin = service.origin();
    MorvenaAnalyticsImpl::Services held = services();
    std::function<void()> shown;
    // Keeps the callback instead of calling it, which leaves the moment of "shown" to the test.
    held.whenShown = [&shown](std::function<void()> flush) { shown = std::move(flush); };
    {
        MorvenaAnalyticsImpl c(config, held);
        QVERIFY(!c.initialize());
        QVERIFY(shown);
        const QString storedBefore =
            prefs_->getString(MorvenaEventQueue::storageKey).value_or(QString());
        // Neither the flush delay nor the app turning active sends, nor does anything reach the
        // disk.
        c.onApplicationStateChanged(Qt::ApplicationActive);
        // 5000 ms is well past the flush delay of 2000 ms, so a timed flush that was not held back
        // would have begun here.
        clock_.run(5000);
        QCoreApplication::processEvents();
        QVERIFY(!c.isFlushing());
        QVERIFY(service.server.requests.isEmpty());
        QCOMPARE(prefs_->getString(MorvenaEventQueue::storageKey).value_or(QString()),
                 storedBefore);
        // The clock is not moved after this call, so what arrives was sent by the callback itself.
        // The events come in the order in which they were recorded, with app_resumed from the
        // state change above as the last.
        shown();
        QTRY_COMPARE(service.sentNames(), (QStringList{QStringLiteral("session_started"),
                                                       QStringLiteral("device_context_detected"),
                                                       QStringLiteral("app_resumed")}));
        // The accepted events have to leave the queue before this client ends, or the second run
        // would find them in the store and the list at the end would be longer.
        QTRY_VERIFY(c.queue().isEmpty());
    }
    // A run that ends before it was shown keeps its events for the next.
    service.server.requests.clear();
    shown = {};
    {
        MorvenaAnalyticsImpl c(config, held);
        QVERIFY(!c.initialize());
        // Never sent, as `shown` is not called in this run. The events have to be on disk once the
        // client is destroyed, which the reopened store then checks.
        c.track(QStringLiteral("before_paint"));
    }
    reopenPreferences();
    MorvenaEventQueue stored(prefs_.get(), clock_);
    stored.load();
    QStringList names;
    for (const MorvenaQueuedEvent& e : stored.events())
        names << e.name;
    QCOMPARE(names, (QStringList{QStringLiteral("session_started"),
                                 QStringLiteral("device_context_detected"),
                                 QStringLiteral("before_paint")}));
}

void AnalyticsTest::aBurstIsSentAfterTheFlushDelay() {
    Service service;
    auto c = started(service);
    QVERIFY(c);
    // 24 events are one short of a full batch, so only the timer can send them.
    for (int i = 0; i < 24; ++i) {
        c->track(QStringLiteral("e%1").arg(i));
        clock_.run(100); // each event postpones the flush
    }
    // The timers fire inside run(): a flush due by now has begun.
    QVERIFY(!c->isFlushing());
    QVERIFY(service.server.requests.isEmpty());
    // The last event was tracked 100 ms ago. 100 + 1899 is 1999 ms, one short of the delay of 2000
    // ms; the next step of 1 ms reaches it.
    clock_.run(1899);
    QVERIFY(!c->isFlushing());
    QVERIFY(service.server.requests.isEmpty());
    clock_.run(1);
    QTRY_COMPARE(service.batchSizes(), QList<int>{24});
    QTRY_VERIFY(c->queue().isEmpty());
}

void AnalyticsTest::aFullBatchIsSentAtOnce() {
    Service service;
    auto c = started(service);
    QVERIFY(c);
    for (int i = 0; i < 25; ++i)
        c->track(QStringLiteral("e%1").arg(i));
    // The clock is never run in this test: the 25th event starts the send by itself.
    QTRY_COMPARE(service.batchSizes(), QList<int>{25});
    QTRY_VERIFY(c->queue().isEmpty());
}

void AnalyticsTest::batchesOf25UntilOneFails_data() {
    QTest::addColumn<int>("failAt");
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<int>("left");
    QTest::newRow("all accepted") << 0 << QList<int>{25, 25, 10} << 0;
    // The first 25 of 60 events are accepted and removed, the second batch is refused and stays,
    // and no third is tried: 60 - 25 leaves 35.
    QTest::newRow("the second fails") << 2 << QList<int>{25, 25} << 35;
    QTest::newRow("the first fails") << 1 << QList<int>{25} << 60;
}

void AnalyticsTest::batchesOf25UntilOneFails() {
    QFETCH(int, failAt);
    QFETCH(QList<int>, sizes);
    QFETCH(int, left);
    Service service;
    service.failAt = failAt;
    auto c = client(service);
    // Goes to the queue directly, because track() would start a send at the 25th event and the
    // batches would no longer begin with a full queue.
    for (int i = 0; i < 60; ++i)
        c->queue().enqueue(queuedEvent(QStringLiteral("e%1").arg(i)));
    // Runs the event loop until the whole flush has ended, including its later batches.
    QCoro::waitFor(c->flush());
    QCOMPARE(service.batchSizes(), sizes);
    QCOMPARE(c->queue().size(), left);
    // The events left are the newest ones, in order: with 35 left the first is e25, with 60 left
    // it is e0. A partly accepted queue must neither skip nor repeat an event.
    if (left)
        QCOMPARE(c->queue().events().first().name, QStringLiteral("e%1").arg(60 - left));
    QVERIFY(!c->isFlushing());
}

void AnalyticsTest::aFailingServiceKeepsEverythingAcrossARestart() {
    QStringList recorded;
    {
        Service down;
        down.failAll = true;
        auto c = client(down);
        QVERIFY(!c->initialize());
        c->track(QStringLiteral("a"));
        c->track(QStringLiteral("b"));
        // Waits until the service has refused at least one batch, so that the test covers events
        // that were really tried and not merely queued.
        QTRY_VERIFY(!down.server.requests.isEmpty());
        // Lets the timed flush come due as well; it meets the same refusal and must not remove
        // anything either.
        clock_.run(2000);
        QTRY_VERIFY(!c->isFlushing());
        recorded = namesOf(c->queue().events());
        QCOMPARE(recorded, (QStringList{QStringLiteral("session_started"),
                                        QStringLiteral("device_context_detected"),
                                        QStringLiteral("a"), QStringLiteral("b")}));
    }
    reopenPreferences();
    Service up;
    auto c = client(up);
    QVERIFY(!c->initialize());
    // The first flush after initialisation sends the old events first, then the new ones.
    QTRY_VERIFY(c->queue().isEmpty() && !c->isFlushing());
    // Four events of the failed run and two that the new initialisation records make one batch of
    // six.
    QCOMPARE(up.batchSizes(), QList<int>{6});
    QCOMPARE(up.sentNames().mid(0, 4), recorded);
}

void AnalyticsTest::eventsRecordedDuringASendAreNeitherLostNorSentTwice() {
    // A full queue: while the first batch is in flight, ten new events push the ten oldest (part
    // of that batch) out. Accepting the batch must not take ten unsent events with it.
    Service service;
    auto c = client(service);
    for (int i = 0; i < 200; ++i)
        c->queue().enqueue(queuedEvent(QStringLiteral("old%1").arg(i)));
    MorvenaAnalyticsImpl* raw = c.get();
    // While old0 to old24 are in flight, the ten new events push out old0 to old9. Of the batch,
    // old10 to old24 are then still queued, so accepting it may remove 15 events, not 25; removing
    // 25 would also take old25 to old34, which were never sent.
    service.duringBatch = [raw, &service] {
        if (service.batches == 1) {
            for (int i = 0; i < 10; ++i)
                raw->track(QStringLiteral("new%1").arg(i));
        }
    };
    QCoro::waitFor(c->flush());
    QVERIFY(c->queue().isEmpty());
    const QStringList sent = service.sentNames();
    // Everything arrives although the queue never held more than 200: the ten events pushed out
    // had already left with the first batch, so 210 names are expected.
    QStringList expected;
    for (int i = 0; i < 200; ++i)
        expected << QStringLiteral("old%1").arg(i);
    for (int i = 0; i < 10; ++i)
        expected << QStringLiteral("new%1").arg(i);
    // Everything still queued was sent exactly once, in order.
    QStringList unique = sent;
    unique.removeDuplicates();
    QCOMPARE(unique.size(), sent.size());
    QCOMPARE(sent, expected);
}

void AnalyticsTest::batchRequest() {
    Service service;
    auto c = client(service);
    c->queue().enqueue(queuedEvent(QStringLiteral("one")));
    QCoro::waitFor(c->flush());
    QCOMPARE(service.server.requests.size(), 1);
    const auto& r = service.server.requests[0];
    QCOMPARE(r.method, QByteArray("POST"));
    QCOMPARE(r.path, QByteArray("/api/analytics/batch")); // one trailing "/" of the origin dropped
    QCOMPARE(r.headers.value("content-type"), QByteArray("application/json"));
    QCOMPARE(r.headers.value("accept"), QByteArray("application/json"));
    QCOMPARE(r.headers.value("user-agent"), QByteArray("morvena_analytics/0.2.0"));
    const QJsonObject sent = eventsOf(r).at(0).toObject();
    // QJsonObject returns its keys sorted, so this list is alphabetical and says nothing about
    // their order on the wire.
    QCOMPARE(sent.keys(), (QStringList{QStringLiteral("event"), QStringLiteral("properties"),
                                       QStringLiteral("session_id"), QStringLiteral("site_id"),
                                       QStringLiteral("timestamp"), QStringLiteral("visitor_id")}));
    QCOMPARE(sent[QStringLiteral("event")].toString(), QStringLiteral("one"));
    // An origin that follows the environment is asked at every request.
    MorvenaConfig following;
    QString environment = QStringLiteral("https://morvena.example/");
    // Captured by reference, so the assignment below changes what the transport is told. The two
    // origins, one with a trailing "/" and one without, also have to lead to the same form of
    // address.
    following.currentApiOrigin = [&environment] { return environment; };
    // Needs no HTTP client, as the test asks for the address and sends nothing.
    MorvenaTransport moving(following, nullptr);
    QCOMPARE(moving.batchUrl().toString(),
             QStringLiteral("https://morvena.example/api/analytics/batch"));
    environment = QStringLiteral("https://morvena.localhost");
    QCOMPARE(moving.batchUrl().toString(),
             QStringLiteral("https://morvena.localhost/api/analytics/batch"));
    // An empty batch needs no request.
    MorvenaTransport transport(c->config(), std::make_unique<AnalyticsHttp>());
    QVERIFY(QCoro::waitFor(transport.sendBatch({})));
    // Still the one request of the flush above: the empty batch reported success without reaching
    // the service.
    QCOMPARE(service.server.requests.size(), 1);
}

void AnalyticsTest::eventProperties() {
    // Set before the client is created, as if an earlier run had stored the user.
    prefs_->setString(MorvenaSessionStore::userKey, QStringLiteral("u-ada"));
    Service service;
    auto c = started(service);
    QVERIFY(c);
    c->track(QString()); // ignored
    c->track(QStringLiteral("plain"),
             QJsonObject{{QStringLiteral("product"), QStringLiteral("x")}});
    // A user_id given by the caller wins over the stored one, so u-bob is expected below and not
    // u-ada.
    c->track(QStringLiteral("own user"),
             QJsonObject{{QStringLiteral("user_id"), QStringLiteral("u-bob")}});
    const auto events = c->queue().events();
    QCOMPARE(events.size(), 2);
    const QJsonObject plain = events[0].properties;
    QCOMPARE(plain[QStringLiteral("platform")].toString(), QStringLiteral("qt"));
    QCOMPARE(plain[QStringLiteral("product")].toString(), QStringLiteral("x"));
    QCOMPARE(plain[QStringLiteral("user_id")].toString(), QStringLiteral("u-ada"));
    QCOMPARE(events[1].properties[QStringLiteral("user_id")].toString(), QStringLiteral("u-bob"));
    QCOMPARE(events[0].siteId, QStringLiteral("tarvo"));
    QCOMPARE(events[0].visitorId, *c->session().visitorId());
    // Exact equality is possible because the fake clock has not moved since the events were
    // tracked.
    QCOMPARE(events[0].timestamp, clock_.now().toUTC());
}

void AnalyticsTest::deviceContext_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QString>("orientation");
    QTest::addColumn<QString>("deviceClass");
    // A long shape alone does not make a foldable: 1600 x 700 is one, the less stretched 1600 x
    // 900 is not, and 1200 x 400 is refused for its short side although it is the most stretched
    // of the three.
    QTest::newRow("1600 x 700 is foldable") << 1600.0 << 700.0 << 1.0 << "landscape"
                                            << "foldable";
    QTest::newRow("1600 x 900 is desktop") << 1600.0 << 900.0 << 1.0 << "landscape"
                                           << "desktop";
    QTest::newRow("1200 x 400: shorter side below 500") << 1200.0 << 400.0 << 1.0 << "landscape"
                                                        << "desktop";
    QTest::newRow("taller than wide") << 700.0 << 1600.0 << 2.0 << "portrait"
                                      << "foldable";
    // Equal sides count as landscape; portrait needs a height greater than the width.
    QTest::newRow("square") << 800.0 << 800.0 << 1.5 << "landscape"
                            << "desktop";
    // A ratio of 0 marks the row without a viewport. The sizes are then 0 and the pixel ratio
    // falls back to 1.
    QTest::newRow("no window") << 0.0 << 0.0 << 0.0 << "landscape"
                               << "desktop";
}

void AnalyticsTest::deviceContext() {
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(double, ratio);
    const auto viewport = ratio > 0
                              ? std::optional(MorvenaViewport{width * ratio, height * ratio, ratio})
                              : std::nullopt;
    const MorvenaDeviceContext c = MorvenaDeviceContext::capture(viewport);
    QTEST(c.orientation, "orientation");
    QTEST(c.deviceClass, "deviceClass");
    const QJsonObject p = c.toProperties();
    // The viewport was given in physical pixels, so capture() has to divide by the ratio: 1400 x
    // 3200 at ratio 2 is reported as 700 x 1600.
    QCOMPARE(p[QStringLiteral("viewport_width")].toInt(), int(width));
    QCOMPARE(p[QStringLiteral("viewport_height")].toInt(), int(height));
    QCOMPARE(p[QStringLiteral("device_pixel_ratio")].toDouble(), ratio > 0 ? ratio : 1.0);
    QCOMPARE(p[QStringLiteral("platform")].toString(), QStringLiteral("linux"));
    QCOMPARE(p[QStringLiteral("source")].toString(), QStringLiteral("qt"));
    // The default of true makes a missing key fail here, so the property has to be present and
    // false.
    QCOMPARE(p[QStringLiteral("is_premium_device")].toBool(true), false);
}

void AnalyticsTest::windowChangesAreDebounced() {
    FakeWindow window;
    window.now = MorvenaViewport{1400, 900, 1};
    Service service;
    auto c = started(service, &window);
    QVERIFY(c);
    QCOMPARE(c->deviceContext()->width, 1400.0);
    // Counts in the queue, which works as long as the clock stays short of the flush delay after
    // an event; a flush would take the event out.
    const auto detected = [&c] {
        int n = 0;
        for (const auto& e : c->queue().events())
            n += e.name == u"device_context_detected" ? 1 : 0;
        return n;
    };
    // Sizes that round to the same logical size record nothing.
    window.resize(1400.3, 899.6);
    clock_.run(750);
    QCOMPARE(detected(), 0);
    // A turn to portrait, in a burst of resizes: one event, 750 ms after the last.
    window.resize(1000, 900);
    clock_.run(500);
    window.resize(800, 1200);
    // 749 ms after the last resize, but 1249 ms after the first of the burst. An event at this
    // point would mean that the second resize had not restarted the wait.
    clock_.run(749);
    QCOMPARE(detected(), 0);
    clock_.run(1);
    QCOMPARE(detected(), 1);
    const QJsonObject p = c->queue().events().last().properties;
    QCOMPARE(p[QStringLiteral("orientation")].toString(), QStringLiteral("portrait"));
    // The last recorded orientation was landscape, from 1400 x 900, and the window is now 800 x
    // 1200. The landscape size in the middle of the burst leaves no trace.
    QCOMPARE(p[QStringLiteral("rotate")].toBool(), true);
}

void AnalyticsTest::screenViews() {
    QStringList screens;
    MorvenaNavigatorObserver observer([&screens](const QString& name) { screens << name; });
    observer.didPush(QStringLiteral("home"));
    observer.didPush(QStringLiteral("workspace"));
    observer.didPush(QStringLiteral("workspace"));
    observer.didPop(QStringLiteral("home"));
    observer.didPush(QString());
    observer.didPop(QString()); // back to an unnamed page, or to none
    // A name equal to the one before is reported once, and unnamed pages are left out. The second
    // "home" does appear, since "workspace" came between; didPop() is given the page that is shown
    // again, not the one that closed.
    QCOMPARE(screens, (QStringList{QStringLiteral("home"), QStringLiteral("workspace"),
                                   QStringLiteral("home")}));

    Service service;
    auto c = started(service);
    QVERIFY(c);
    c->navigatorObserver().didPush(QStringLiteral("picker"));
    QCOMPARE(c->queue().events().last().name, QStringLiteral("screen_viewed"));
    QCOMPARE(c->queue().events().last().properties[QStringLiteral("screen")].toString(),
             QStringLiteral("picker"));
    QCOMPARE(c->queue().events().last().properties[QStringLiteral("funnel")].toString(),
             QStringLiteral("engagement"));
}

void AnalyticsTest::lifecycle() {
    Service service;
    auto c = started(service);
    QVERIFY(c);
    c->onApplicationStateChanged(Qt::ApplicationInactive);
    c->onApplicationStateChanged(Qt::ApplicationHidden);
    c->onApplicationStateChanged(Qt::ApplicationActive);
    // The clock is not run, so a change of state sends without waiting for the flush delay.
    // Inactive and hidden are each recorded, hence two app_backgrounded in a row.
    QTRY_COMPARE(service.sentNames(),
                 (QStringList{QStringLiteral("app_backgrounded"),
                              QStringLiteral("app_backgrounded"), QStringLiteral("app_resumed")}));
    // A pause longer than the session time-out: the front again starts a new session.
    const QString before = *c->session().sessionId();
    // Exactly the time-out is enough, as in the touch test: the boundary already belongs to the
    // new session.
    clock_.advanceMs(1800000);
    c->onApplicationStateChanged(Qt::ApplicationActive);
    QVERIFY(*c->session().sessionId() != before);
}

void AnalyticsTest::extensionRuntime_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("extensions");
    QTest::addColumn<qint64>("ttl");
    // The priority of 10.7 is cut to 10, not rounded to 11, and the second extension has no
    // "config" and must read as an empty one.
    QTest::newRow("runtime")
        << 200
        << QByteArray(
               R"({"site_id":"tarvo","path":"/","version":"7","ttl_seconds":300,)"
               R"("extensions":[{"id":"a","type":"t","name":"A","priority":10.7,"config":{"x":1}},)"
               R"({"id":"b","type":"t","name":"B","priority":5}]})")
        << 2 << qint64(300);
    // One member that cannot be read empties the result. This row and the next two expect an empty
    // runtime rather than an error, so a caller needs no separate path for failures.
    QTest::newRow("a member of the wrong type")
        << 200 << QByteArray(R"({"extensions":[{"id":1}]})") << 0 << qint64(0);
    QTest::newRow("not an object") << 200 << QByteArray("[]") << 0 << qint64(0);
    QTest::newRow("server error") << 500 << QByteArray("{}") << 0 << qint64(0);
}

void AnalyticsTest::extensionRuntime() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    Service service;
    service.runtime = {.status = status, .body = body};
    auto c = client(service);
    const MorvenaExtensionsRuntime runtime = QCoro::waitFor(c->extensions().fetchRuntime());
    QTEST(int(runtime.extensions.size()), "extensions");
    QTEST(runtime.ttlSeconds, "ttl");
    // The client was not initialised, so the first request the service saw is the one for the
    // runtime.
    QCOMPARE(service.server.requests[0].path,
             QByteArray("/api/v1/extensions/runtime?site_id=tarvo&path=/"));
    if (!runtime.extensions.isEmpty()) {
        QCOMPARE(runtime.extensions[0].priority, qint64(10));
        QCOMPARE(runtime.extensions[0].config[QStringLiteral("x")].toInt(), 1);
        QVERIFY(runtime.extensions[1].config.isEmpty());
    } else {
        QVERIFY(runtime.isEmpty());
    }
}

void AnalyticsTest::facade() {
    // Each registration covers one message and has to precede the call that causes it; a warning
    // that does not come fails the test. This part relies on nothing having configured the facade
    // before.
    QTest::ignoreMessage(QtWarningMsg, "MorvenaAnalytics.configure() must be called before use.");
    QVERIFY(!MorvenaAnalytics::instance());
    QTest::ignoreMessage(QtWarningMsg, "MorvenaAnalytics.configure() must be called before use.");
    QVERIFY(!MorvenaAnalytics::navigatorObserver());

    // The app's start: a preference file that cannot be written skips analytics with the line.
    const QString blocked = dir_.filePath(QStringLiteral("blocked.conf"));
    QDir().mkpath(blocked);
    platform::PreferenceStore unwritable(blocked);
    QObject owner;
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("^Morvena analytics skipped: cannot "
                                                        "write morvena_visitor_id .*\\n    at ")));
    // The failure is reported as a warning and the start goes on without analytics: nothing is
    // thrown, and the facade remains unconfigured, so the configuration below starts afresh.
    startAnalytics(nullptr, unwritable, &owner);
    QVERIFY(!MorvenaAnalytics::isConfigured());

    Service service;
    {
        // Owner of the client, which ends with this block. The service is declared outside it and
        // so is still listening when the client is destroyed.
        QObject app;
        MorvenaConfig config;
        config.apiOrigin = service.origin();
        QVERIFY(!MorvenaAnalytics::configure(config, services(), &app));
        QVERIFY(MorvenaAnalytics::instance());
        QVERIFY(MorvenaAnalytics::navigatorObserver());
        QTRY_COMPARE(service.sentNames(), (QStringList{QStringLiteral("session_started"),
                                                       QStringLiteral("device_context_detected")}));
        // Waits until the queue is drained and the send is over, so that the owner does not take
        // the client away in the middle of a request.
        QTRY_VERIFY(MorvenaAnalytics::instance()->queue().isEmpty());
        QTRY_VERIFY(!MorvenaAnalytics::instance()->isFlushing());
    }
    // The client ends with its owner.
    QVERIFY(!MorvenaAnalytics::isConfigured());
}

// Supplies main() with an application object, whose event loop the sockets and the QTRY checks
// need. The class has Q_OBJECT inside a .cpp file, so the moc output must be included after it.
QTEST_MAIN(AnalyticsTest)
#include "test_analytics.moc"
