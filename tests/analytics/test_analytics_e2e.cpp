// Durability end to end: the real program records events while the stand-in refuses every
// batch, is killed, and delivers them all after a restart.

#include "morvena_event_queue.h"
#include "platform/preferences/preference_store.h"
#include "support/skip_or_fail.h"
#include "support/standin_fixture.h"
#include "support/standin_namespace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;

namespace {

// What makes one recorded event itself.
QString identity(const QJsonObject& e, const QString& nameKey) {
    return e[nameKey].toString() + u'|' + e[QStringLiteral("timestamp")].toString() + u'|' +
           e[QStringLiteral("session_id")].toString() + u'|' +
           e[QStringLiteral("visitor_id")].toString();
}

} // namespace

class AnalyticsEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void recordedEventsSurviveAKill();

private:
    void startApp(QProcess& app) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The program's settings land under config_, which is how the test can open
        // tarvo/tarvo.conf itself once the process is dead.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), config_.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(qEnvironmentVariable("TARVO_BIN_DIR") + QStringLiteral("/tarvo"),
                  {QStringLiteral("--developer-mode")});
        QVERIFY2(app.waitForStarted(10000), qPrintable(app.errorString()));
    }
    QJsonArray batches() const {
        return standin_.control("GET", QStringLiteral("/control/analytics-batches"))
            .json()[QStringLiteral("batches")]
            .toArray();
    }
    int batchesWithStatus(int status) const {
        int n = 0;
        for (const QJsonValue& b : batches())
            n += b[QStringLiteral("status")].toInt() == status ? 1 : 0;
        return n;
    }
    // Each accepted event's identity, and whether any came twice in one batch.
    QSet<QString> delivered(bool* twiceInABatch) const {
        QSet<QString> out;
        for (const QJsonValue& b : batches()) {
            if (b[QStringLiteral("status")].toInt() != 200)
                continue;
            // A new set for each batch: an event that comes again in a later batch is not counted
            // as a repeat, only one that comes twice in the same batch.
            QSet<QString> inBatch;
            for (const QJsonValue& e : b[QStringLiteral("events")].toArray()) {
                const QString id = identity(e.toObject(), QStringLiteral("event"));
                // The flag is only ever raised, so the caller must set it to false first; null
                // means the caller does not care.
                if (inBatch.contains(id) && twiceInABatch)
                    *twiceInABatch = true;
                inBatch.insert(id);
                out.insert(id);
            }
        }
        return out;
    }

    test::StandinFixture standin_;
    // Both launches use these same directories, which is what lets the second one find the events
    // the first one stored.
    QTemporaryDir config_;
    QTemporaryDir runtime_;
};

void AnalyticsEndToEndTest::initTestCase() {
    if (qEnvironmentVariable("TARVO_BIN_DIR").isEmpty())
        TARVO_SKIP("TARVO_BIN_DIR not set");
    TARVO_START_STANDIN(standin_);
}

void AnalyticsEndToEndTest::cleanup() {
    standin_.control("POST", QStringLiteral("/control/reset"));
}

void AnalyticsEndToEndTest::recordedEventsSurviveAKill() {
    // Set before the program starts, so that even its first flush meets the refusal.
    standin_.control("POST", QStringLiteral("/control/analytics-failure"),
                     QJsonObject{{QStringLiteral("status"), 500}});
    QProcess app;
    startApp(app);
    // The client's first flush after start-up is refused: everything stays queued.
    QTRY_VERIFY_WITH_TIMEOUT(batchesWithStatus(500) >= 1, 60000);
    app.kill(); // SIGKILL: nothing is written on the way out
    QVERIFY(app.waitForFinished(10000));

    platform::PreferenceStore stored(config_.filePath(QStringLiteral("tarvo/tarvo.conf")));
    // The queue is JSON text under one preference key. A missing key ends as an empty array, which
    // the name checks below turn into a failure.
    const QJsonArray queue =
        QJsonDocument::fromJson(
            stored.getString(MorvenaEventQueue::storageKey).value_or(QString()).toUtf8())
            .array();
    QSet<QString> recorded;
    QStringList names;
    for (const QJsonValue& e : queue) {
        recorded.insert(identity(e.toObject(), QStringLiteral("name")));
        names << e[QStringLiteral("name")].toString();
    }
    // These checks also prove that something was recorded: an empty set would be contained in
    // anything delivered, and the wait after the restart would prove nothing.
    QVERIFY2(names.contains(QStringLiteral("session_started")), qPrintable(names.join(u',')));
    QVERIFY(names.contains(QStringLiteral("device_context_detected")));
    QVERIFY(names.contains(QStringLiteral("screen_viewed")));
    // Nothing was accepted before the restart, so whatever is delivered later comes from the
    // second launch.
    QCOMPARE(batchesWithStatus(200), 0);

    standin_.control("DELETE", QStringLiteral("/control/analytics-failure"));
    QProcess again;
    startApp(again);
    bool twice = false;
    // A subset test, because the second launch may add events of its own to those recorded before
    // the kill.
    QTRY_VERIFY_WITH_TIMEOUT(delivered(nullptr).contains(recorded), 60000);
    delivered(&twice);
    QVERIFY(!twice);
    again.kill();
    again.waitForFinished(10000);
}

TARVO_PRIVATE_NETWORK_TEST_GUILESS_MAIN(AnalyticsEndToEndTest)
#include "test_analytics_e2e.moc"
