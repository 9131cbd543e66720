// Alerts on a notification server over a private session bus: what is sent, how ids are reused,
// where a click goes, and what happens when no server (or a silent one) is there.

#include "native/notifications/desktop_notification_service.h"
#include "native/push/push_bootstrap.h"
#include "platform/notifications/local_notifications.h"
#include "platform/preferences/preference_store.h"
#include "platform/push/unified_push_client.h"
#include "support/bus_round_trip.h"
#include "support/private_bus.h"
#include "support/skip_or_fail.h"
#include "ui/settings/push_distributor_section.h"

#include <QDBusMessage>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <qcorotask.h>

using namespace tarvo;
using test::TestNotificationServer;

namespace {
const QString serverName = QStringLiteral("org.freedesktop.Notifications");
} // namespace

class NotificationsTest : public QObject {
    Q_OBJECT
    test::PrivateBus bus_;

    struct Rig {
        TestNotificationServer server;
        QDBusConnection clientBus{QString()};
        std::unique_ptr<platform::LocalNotifications> client;
        std::unique_ptr<DesktopNotificationService> service;
        QStringList payloads;
        QStringList activations;
    };

    // A server and our service on the bus; every click is recorded.
    std::unique_ptr<Rig> rig(bool withServer = true) {
        auto r = std::make_unique<Rig>();
        if (withServer && !r->server.serve(bus_.connect(QStringLiteral("server"))))
            qFatal("could not start the test notification server");
        r->clientBus = bus_.connect(QStringLiteral("client"));
        r->client = std::make_unique<platform::LocalNotifications>(r->clientBus);
        r->client->setCallTimeout(1000);
        r->service = std::make_unique<DesktopNotificationService>(r->client.get(), nullptr, nullptr,
                                                                  QString());
        Rig* raw = r.get();
        r->service->onPayload = [raw](const QString& p) { raw->payloads << p; };
        r->service->onActivate = [raw](const QString& t) { raw->activations << t; };
        return r;
    }

private Q_SLOTS:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            TARVO_SKIP("dbus-daemon is not installed");
        QVERIFY2(bus_.start(), qPrintable(bus_.error()));
    }

    void alertKinds_data() {
        QTest::addColumn<bool>("escalation");
        QTest::addColumn<uchar>("urgency");
        QTest::addColumn<QString>("category");
        QTest::newRow("workspace") << false << uchar(1) << "TARVO_MESSAGE";
        QTest::newRow("escalation") << true << uchar(2) << "TARVO_ESCALATION";
    }

    void alertKinds() {
        QFETCH(bool, escalation);
        QFETCH(uchar, urgency);
        QFETCH(QString, category);
        auto r = rig();
        // Never initialised: showing initialises first.
        QVERIFY(!r->service->isInitialized());
        if (escalation)
            QCoro::waitFor(r->service->showEscalationAlert(QStringLiteral("2 escalations"),
                                                           QStringLiteral("db down"), 9001,
                                                           QStringLiteral("tarvo://timeline")));
        else
            QCoro::waitFor(r->service->showWorkspaceAlert(
                QStringLiteral("TARVO"), QStringLiteral("hi"), 1, QStringLiteral("/~ops")));
        QVERIFY(r->service->isInitialized());
        QCOMPARE(r->server.notified.size(), 1);
        const auto& n = r->server.notified.first();
        QCOMPARE(n.appName, QStringLiteral("TARVO"));
        QCOMPARE(n.appIcon, QStringLiteral("tarvo"));
        QCOMPARE(n.replacesId, 0u);
        QVERIFY(n.actions.size() >= 2);
        QCOMPARE(n.actions.first(), QStringLiteral("default"));
        QCOMPARE(n.hints.value(QStringLiteral("desktop-entry")).toString(),
                 QStringLiteral("tarvo"));
        QCOMPARE(n.hints.value(QStringLiteral("category")).toString(),
                 QStringLiteral("im.received"));
        QCOMPARE(n.hints.value(QStringLiteral("urgency")).metaType(), QMetaType::fromType<uchar>());
        QCOMPARE(n.hints.value(QStringLiteral("urgency")).value<uchar>(), urgency);
        QCOMPARE(n.hints.value(QStringLiteral("x-tarvo-category")).toString(), category);
    }

    // Title and body are text from pages and servers. A server that reads markup in the body
    // gets it escaped; one that does not gets it as it is. The summary is text for every server.
    void markupIsTextForTheServer_data() {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("body");
        const QString escaped =
            QStringLiteral("&lt;a href=\"https://evil.example\"&gt;Q&amp;A&lt;/a&gt; "
                           "&lt;img src=file:///etc/passwd&gt;");
        QTest::newRow("body markup")
            << QStringList{QStringLiteral("body"), QStringLiteral("body-markup")} << escaped;
        QTest::newRow("plain body")
            << QStringList{QStringLiteral("body")}
            << "<a href=\"https://evil.example\">Q&A</a> <img src=file:///etc/passwd>";
    }
    void markupIsTextForTheServer() {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, body);
        auto r = rig();
        r->server.capabilities = capabilities;
        const QString title = QStringLiteral("<b>Q&A</b>");
        QCoro::waitFor(r->service->showWorkspaceAlert(
            title,
            QStringLiteral("<a href=\"https://evil.example\">Q&A</a> <img src=file:///etc/passwd>"),
            1, QStringLiteral("/~ops")));
        QCOMPARE(r->server.notified.size(), 1);
        QCOMPARE(r->server.notified.first().summary, title);
        QCOMPARE(r->server.notified.first().body, body);
    }

    // Any program can own a distributor name, one that sorts first included: the push endpoint
    // goes to the distributor the user chose, or to the only one running; with several and no
    // choice, to none until the user picks one.
    void pushGoesToTheChosenDistributor_data() {
        QTest::addColumn<QStringList>("running"); // name suffixes
        QTest::addColumn<QString>("chosen");      // name suffix; empty: no choice kept
        QTest::addColumn<QString>("registered");  // where the registration lands; empty: none
        QTest::addColumn<bool>("needsChoice");
        QTest::newRow("several, none chosen")
            << QStringList{QStringLiteral("aaa"), QStringLiteral("real")} << ""
            << "" << true;
        QTest::newRow("several, one chosen")
            << QStringList{QStringLiteral("aaa"), QStringLiteral("real")} << "real"
            << "real" << false;
        QTest::newRow("the only one") << QStringList{QStringLiteral("real")} << ""
                                      << "real" << false;
        QTest::newRow("the chosen one is not running")
            << QStringList{QStringLiteral("aaa")} << "real"
            << "" << false;
    }
    void pushGoesToTheChosenDistributor() {
        QFETCH(QStringList, running);
        QFETCH(QString, chosen);
        QFETCH(QString, registered);
        QFETCH(bool, needsChoice);
        const QString prefix = QStringLiteral("org.unifiedpush.Distributor.");
        std::vector<std::unique_ptr<test::TestDistributor>> distributors;
        for (const QString& name : running) {
            distributors.push_back(std::make_unique<test::TestDistributor>());
            QVERIFY(distributors.back()->serve(bus_.connect(name), QStringLiteral("https://push/"),
                                               1, prefix + name));
        }
        QTemporaryDir dir;
        platform::PreferenceStore prefs(dir.filePath(QStringLiteral("tarvo.conf")));
        if (!chosen.isEmpty())
            prefs.setString(PushBootstrap::distributorKey, prefix + chosen);
        platform::UnifiedPushClient client(bus_.connect(QStringLiteral("app")));
        client.setCallTimeout(1000);
        PushBootstrap bootstrap(&client, &prefs);
        bootstrap.setEndpointWaitMs(2000);
        QCOMPARE(QCoro::waitFor(bootstrap.deviceToken()).has_value(), !registered.isEmpty());
        QCOMPARE(client.needsChoice(), needsChoice);
        for (qsizetype i = 0; i < running.size(); ++i)
            QCOMPARE(distributors[i]->registrations.size(), running[i] == registered ? 1 : 0);
        if (!needsChoice)
            return;
        // Chosen on the settings page: the next start uses it.
        prefs.setString(PushBootstrap::distributorKey, prefix + running.last());
        QVERIFY(QCoro::waitFor(bootstrap.deviceToken()));
        QCOMPARE(distributors.front()->registrations.size(), 0);
        QCOMPARE(distributors.back()->registrations.size(), 1);
    }

    // The settings page asks when several run and none is chosen, and keeps the choice.
    void distributorChoiceOnTheSettingsPage() {
        const QString prefix = QStringLiteral("org.unifiedpush.Distributor.");
        QString chosen;
        PushDistributorSection::Actions actions;
        actions.list = [prefix]() -> QCoro::Task<std::optional<QStringList>> {
            co_return QStringList{prefix + QStringLiteral("aaa"), prefix + QStringLiteral("real")};
        };
        actions.chosen = [&chosen] { return chosen; };
        actions.choose = [&chosen](const QString& name) { chosen = name; };
        PushDistributorSection section(std::move(actions));
        QTRY_VERIFY(section.note().startsWith(QLatin1String("Several push distributors")));
        const auto choices = section.findChildren<QRadioButton*>(
            QStringLiteral("tarvo.settings.pushDistributor.choice"));
        QCOMPARE(choices.size(), 2);
        QCOMPARE(choices[1]->text(), QStringLiteral("real"));
        QVERIFY(!choices[0]->isChecked() && !choices[1]->isChecked());
        choices[1]->click();
        QCOMPARE(chosen, prefix + QStringLiteral("real"));
        QCOMPARE(section.note(), QStringLiteral("TARVO registers for push with real."));
    }

    void sameIdReplacesUntilClosed() {
        auto r = rig();
        const auto show = [&](int id) {
            QCoro::waitFor(r->service->showWorkspaceAlert(QStringLiteral("t"), QStringLiteral("b"),
                                                          id, QStringLiteral("/~a")));
        };
        show(19);
        show(19);
        show(20);
        QCOMPARE(r->server.notified.size(), 3);
        const quint32 first = r->server.notified[0].id;
        QCOMPARE(r->server.notified[1].replacesId, first);
        QCOMPARE(r->server.notified[2].replacesId, 0u);
        // Once the server closed it, the id starts afresh and the old click goes nowhere.
        r->server.close(first);
        QVERIFY(test::roundTrip(r->clientBus, serverName)); // the close has arrived
        show(19);
        QCOMPARE(r->server.notified[3].replacesId, 0u);
        r->server.invokeAction(first, QStringLiteral("default"));
        QVERIFY(test::roundTrip(r->clientBus, serverName));
        QVERIFY(r->payloads.isEmpty());
    }

    void clickHandsOverThePayload_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("token");
        QTest::newRow("update link") << "tarvo://update"
                                     << "";
        QTest::newRow("deep link") << "tarvo://channel/ops"
                                   << "tok-1";
        QTest::newRow("web link") << "https://halvern.tarvo.work/~ops"
                                  << "";
        QTest::newRow("path") << "/timeline"
                              << "";
        QTest::newRow("escalation handle") << "^general"
                                           << "tok-2";
        QTest::newRow("empty payload") << ""
                                       << "";
    }

    void clickHandsOverThePayload() {
        QFETCH(QString, payload);
        QFETCH(QString, token);
        auto r = rig();
        QCoro::waitFor(
            r->service->showEscalationAlert(QStringLiteral("t"), QStringLiteral("b"), 5, payload));
        const quint32 id = r->server.notified.last().id;
        if (!token.isEmpty())
            r->server.sendActivationToken(id, token);
        // Another action key is not a click on the alert.
        r->server.invokeAction(id, QStringLiteral("other"));
        r->server.invokeAction(id, QStringLiteral("default"));
        QTRY_COMPARE(r->activations.size(), 1);
        QCOMPARE(r->activations.first(), token);
        QVERIFY(test::roundTrip(r->clientBus, serverName)); // every signal has been handled
        if (payload.isEmpty())
            QVERIFY(r->payloads.isEmpty());
        else
            QCOMPARE(r->payloads, QStringList{payload});
    }

    void signalsFromAnotherPeerAreIgnored() {
        auto r = rig();
        QCoro::waitFor(r->service->showWorkspaceAlert(QStringLiteral("t"), QStringLiteral("b"), 1,
                                                      QStringLiteral("/~ops")));
        const quint32 id = r->server.notified.last().id;
        // Anyone on the bus can send a signal with the server's path and interface.
        QDBusConnection impostor = bus_.connect(QStringLiteral("impostor"));
        QDBusMessage forged = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
        forged.setArguments({QVariant::fromValue(id), QStringLiteral("default")});
        impostor.send(forged);
        // The client answers after it has taken the forged signal.
        QVERIFY(test::roundTrip(impostor, r->clientBus.baseService()));
        QVERIFY(r->payloads.isEmpty());
    }

    // Alerts are taken back once acted on and at quit; a click on one an earlier run left on
    // screen (after a crash) is known, another program's is not.
    void withdrawnAndKnownAcrossRuns() {
        QTemporaryDir dir;
        platform::PreferenceStore prefs(dir.filePath(QStringLiteral("tarvo.conf")));
        quint32 earlier = 0;
        {
            auto first = rig();
            first->service->rememberAlertsIn(&prefs);
            QVERIFY(QCoro::waitFor(first->service->showEscalationAlert(
                QStringLiteral("1 escalation"), QStringLiteral("b"), 9001,
                QStringLiteral("tarvo://timeline"))));
            earlier = first->server.notified.last().id;
            first->service->withdraw(9001);
            QTRY_COMPARE(first->server.closedByClient, QList<quint32>{earlier});
            QVERIFY(QCoro::waitFor(first->service->showWorkspaceAlert(
                QStringLiteral("t"), QStringLiteral("b"), 1, QStringLiteral("/~ops"))));
            first->service->withdrawAll();
            // The server of this test answers on this thread, after the blocking call gave up.
            QTRY_COMPARE(first->server.closedByClient.size(), 2);
            QVERIFY(first->server.onScreen().isEmpty());
        }
        auto next = rig();
        int known = 0;
        next->service->onEarlierAlert = [&known] { ++known; };
        next->service->rememberAlertsIn(&prefs);
        QCoro::waitFor(next->service->initialize());
        next->server.invokeAction(4242, QStringLiteral("default"));
        next->server.invokeAction(earlier, QStringLiteral("default"));
        QTRY_COMPARE(known, 1);
        QCOMPARE(next->activations.size(), 1);
        QVERIFY(next->payloads.isEmpty());
    }

    void permission() {
        auto r = rig();
        QVERIFY(QCoro::waitFor(r->service->requestPermission()));
        QVERIFY(r->service->permissionProblem().isEmpty());
    }

    void noOrSilentServer_data() {
        QTest::addColumn<bool>("silent");
        QTest::newRow("none on the bus") << false;
        QTest::newRow("never answers") << true;
    }

    void noOrSilentServer() {
        QFETCH(bool, silent);
        auto r = rig(silent);
        r->server.setSilent(true);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!QCoro::waitFor(r->service->requestPermission()));
        QVERIFY(!r->service->permissionProblem().isEmpty());
        // Showing fails quietly and within the call limit.
        QCoro::waitFor(r->service->showEscalationAlert(QStringLiteral("t"), QStringLiteral("b"), 1,
                                                       QStringLiteral("/~a")));
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(!QCoro::waitFor(r->service->consumeLaunchPayload()).has_value());
    }

    // A notification daemon from the distribution, on a virtual display, takes our alert.
    void realDaemonAcceptsTheAlert() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString dunst = QStandardPaths::findExecutable(QStringLiteral("dunst"));
        if (xvfb.isEmpty() || dunst.isEmpty())
            TARVO_SKIP("Xvfb or dunst is not installed");
        QTemporaryDir home;
        QProcess display;
        display.start(xvfb,
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("800x600x24"),
                       QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QVERIFY(display.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(display.canReadLine(), 10000);
        const QString number = QString::fromUtf8(display.readLine()).trimmed();
        QProcess daemon;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + number);
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.address());
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        daemon.setProcessEnvironment(env);
        daemon.start(dunst, {});
        QVERIFY(daemon.waitForStarted(5000));

        platform::LocalNotifications client(bus_.connect(QStringLiteral("smoke")));
        DesktopNotificationService service(&client, nullptr, nullptr, QString());
        QTRY_VERIFY_WITH_TIMEOUT(QCoro::waitFor(service.requestPermission()), 10000);
        QCOMPARE(QCoro::waitFor(client.serverName()),
                 std::optional<QString>(QStringLiteral("dunst")));
        platform::LocalNotification n;
        n.appName = QStringLiteral("TARVO");
        n.summary = QStringLiteral("2 escalations");
        n.hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(2)));
        const std::optional<quint32> id = QCoro::waitFor(client.notify(n));
        QVERIFY(id.has_value());
        QVERIFY(*id > 0);
        daemon.kill();
        daemon.waitForFinished();
        display.kill();
        display.waitForFinished();
    }
};

QTEST_MAIN(NotificationsTest)
#include "test_notifications.moc"
