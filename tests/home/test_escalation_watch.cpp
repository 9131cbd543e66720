// The escalations inbox watched without push: asked for on a schedule that backs off, one alert
// per new escalation across runs, and the count always the server's.

#include "home/escalation_watch.h"
#include "native/escalations/escalation_repository.h"
#include "platform/preferences/preference_store.h"
#include "recording_moves.h"
#include "scripted_escalations.h"
#include "support/fake_timer_clock.h"
#include "support/null_notification_service.h"

#include <QTemporaryDir>
#include <QTest>
#include <qcorosignal.h>

using namespace tarvo;

namespace {

// Opened by the test: a signal of its own, not QTimer's private one, which UBSan refuses.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

class Alerts : public NullNotificationService {
public:
    QStringList raised; // bodies
    bool serverUp = true;
    bool push = false;
    int withdrawn = 0;
    // With `hold`, the server takes each alert and answers when `answer` opens (a slow server).
    bool hold = false;
    Gate answer;
    QCoro::Task<bool> showEscalationAlert(QString, QString body, int, QString) override {
        if (!serverUp)
            co_return false;
        raised << body;
        if (hold)
            co_await qCoro(&answer, &Gate::opened);
        co_return true;
    }
    void withdraw(int) override { ++withdrawn; }
    bool pushConfigured() const override { return push; }
};

struct Rig {
    QTemporaryDir dir;
    platform::PreferenceStore prefs{dir.filePath(QStringLiteral("tarvo.conf"))};
    test::RecordingMoves home;
    test::FakeTimerClock clock;
    test::ScriptedEscalations server;
    Alerts alerts;
    std::unique_ptr<EscalationWatch> watch;
    QList<int> counts;

    Rig() {
        home.state = OnboardingState{}.copyWith(
            {.completedGoogleSignIn = true, .userEmail = QStringLiteral("ada@halvern.io")});
        restart();
    }
    // A new run on the same preference file.
    void restart() {
        watch = std::make_unique<EscalationWatch>(home, alerts, server, clock, &prefs);
        watch->onCount = [this](int n) { counts << n; };
    }
    void minutes(int n) { clock.run(qint64(n) * 60 * 1000); }
};

} // namespace

class EscalationWatchTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pollsWithoutPushAndAlertsOncePerEscalation() {
        Rig r;
        r.watch->start(true);
        QCOMPARE(r.server.fetches, 1);
        QCOMPARE(r.watch->count(), 0);
        QVERIFY(r.alerts.raised.isEmpty());

        // A new escalation: within the minute, one alert and the count.
        r.server.add(QStringLiteral("e1"));
        r.minutes(1);
        QCOMPARE(r.server.fetches, 2);
        QCOMPARE(r.watch->count(), 1);
        QCOMPARE(r.alerts.raised, QStringList{u"look at e1"_qs});
        // Still waiting a minute later: asked again, not announced again.
        r.minutes(1);
        QCOMPARE(r.server.fetches, 3);
        QCOMPARE(r.alerts.raised.size(), 1);
        // A second one: the alert names the new one.
        r.server.add(QStringLiteral("e2"));
        r.minutes(1);
        QCOMPARE(r.alerts.raised.last(), QStringLiteral("look at e2"));
        QCOMPARE(r.watch->count(), 2);

        // After a restart the count is there at once; nothing is announced twice.
        r.restart();
        r.watch->start(true);
        QCOMPARE(r.watch->count(), 2);
        QCOMPARE(r.alerts.raised.size(), 2);
    }

    // Asked again while the alert is still on its way to a slow server: not announced twice.
    void aPollWhileTheAlertIsOnItsWayDoesNotRepeatIt() {
        Rig r;
        r.alerts.hold = true;
        r.watch->start(true);
        r.server.add(QStringLiteral("e1"));
        r.minutes(1);
        QCOMPARE(r.alerts.raised.size(), 1);
        r.minutes(1);
        QCOMPARE(r.server.fetches, 3);
        QCOMPARE(r.alerts.raised.size(), 1);
        Q_EMIT r.alerts.answer.opened();
        r.alerts.hold = false;
        r.minutes(1);
        QCOMPARE(r.server.fetches, 4);
        QCOMPARE(r.alerts.raised.size(), 1);
    }

    void failuresBackOffAndKeepTheCount() {
        Rig r;
        r.server.add(QStringLiteral("e1"));
        r.watch->start(true);
        QCOMPARE(r.watch->count(), 1);
        r.server.failFetches = true;
        r.minutes(1);
        QCOMPARE(r.server.fetches, 2);
        QCOMPARE(r.watch->count(), 1); // a failure is not an empty inbox
        QCOMPARE(r.watch->nextIntervalMs(), 2 * EscalationWatch::pollIntervalMs);
        r.minutes(1);
        QCOMPARE(r.server.fetches, 2); // waits longer
        r.minutes(1);
        QCOMPARE(r.server.fetches, 3);
        for (int i = 0; i < 10; ++i)
            r.minutes(16);
        QCOMPARE(r.watch->nextIntervalMs(), EscalationWatch::maxBackoffMs);
        // Back: the minute again.
        r.server.failFetches = false;
        r.minutes(16);
        QCOMPARE(r.watch->nextIntervalMs(), EscalationWatch::pollIntervalMs);
    }

    void pushStopsThePolling() {
        Rig r;
        r.alerts.push = true;
        r.watch->start(true);
        // Resume asks again, but not right after an ask.
        r.watch->resume();
        QCOMPARE(r.server.fetches, 1);
        r.clock.advanceSeconds(30);
        r.watch->resume();
        QCOMPARE(r.server.fetches, 2);
        r.minutes(10);
        QCOMPARE(r.server.fetches, 2);
    }

    // An alert the user never saw (no notification server) is not counted as announced.
    void unseenAlertIsRaisedLater() {
        Rig r;
        r.alerts.serverUp = false;
        r.server.add(QStringLiteral("e1"));
        r.watch->start(true);
        QCOMPARE(r.watch->count(), 1);
        r.alerts.serverUp = true;
        r.minutes(1);
        QCOMPARE(r.alerts.raised, QStringList{u"look at e1"_qs});
    }

    void ackTakesTheAlertBack() {
        Rig r;
        r.server.add(QStringLiteral("e1"));
        r.watch->start(true);
        EscalationItem item;
        item.id = QStringLiteral("e1");
        QVERIFY(QCoro::waitFor(r.watch->acknowledge(item)));
        QCOMPARE(r.watch->count(), 0);
        QVERIFY(r.alerts.withdrawn >= 1);
        QCOMPARE(r.counts, (QList<int>{1, 0}));
    }

    // "Acknowledge" on the alert opens no window: a refusal comes back as an alert.
    void refusedAckFromTheAlertIsTold() {
        Rig r;
        r.server.add(QStringLiteral("e1"));
        r.watch->start(true);
        QCOMPARE(r.alerts.raised.size(), 1);
        r.server.acceptAcks = false;
        r.alerts.onAcknowledge(QStringLiteral("e1"));
        QTRY_COMPARE(r.alerts.raised.size(), 2);
        QCOMPARE(r.alerts.raised.last(),
                 QStringLiteral("TARVO could not reach the server. Try again, or open TARVO."));
        QCOMPARE(r.watch->count(), 1);

        r.server.acceptAcks = true;
        r.alerts.onAcknowledge(QStringLiteral("e1"));
        QTRY_COMPARE(r.watch->count(), 0);
        QCOMPARE(r.alerts.raised.size(), 2);
    }
};

QTEST_GUILESS_MAIN(EscalationWatchTest)
#include "test_escalation_watch.moc"
