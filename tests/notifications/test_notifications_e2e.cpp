// Push, escalations and their alerts against tarvo-standin, with a private session bus carrying
// a test notification server and a test push distributor.

#include "config/tarvo_config.h"
#include "home/home_controller.h"
#include "home/home_test_support.h"
#include "home/sign_in_flow.h"
#include "native/escalations/escalation_repository.h"
#include "native/notifications/desktop_notification_service.h"
#include "native/push/push_bootstrap.h"
#include "native/push/push_handlers.h"
#include "native/signin/native_login_gate.h"
#include "platform/links/link_listener.h"
#include "platform/notifications/local_notifications.h"
#include "platform/preferences/preference_store.h"
#include "platform/push/unified_push_client.h"
#include "support/fake_clock.h"
#include "support/loopback_http_server.h"
#include "support/private_bus.h"
#include "support/skip_or_fail.h"
#include "support/standin_fixture.h"
#include "support/standin_namespace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;

namespace {

int pushBootstrapLines = 0;
QtMessageHandler previousHandler = nullptr;

void countPushBootstrapLines(QtMsgType type, const QMessageLogContext& context,
                             const QString& message) {
    if (message.startsWith(QLatin1String("PushBootstrap: ")))
        ++pushBootstrapLines;
    previousHandler(type, context, message);
}

} // namespace

class NotificationsEndToEndTest : public QObject {
    Q_OBJECT
    test::StandinFixture standin_;
    test::PrivateBus bus_;
    QTemporaryDir dir_;

    QJsonArray pushTokens() {
        return standin_.control("GET", QStringLiteral("/control/push-tokens"))
            .json()[QStringLiteral("tokens")]
            .toArray();
    }

    QJsonArray requests(const QString& path) {
        return standin_.control("GET", QStringLiteral("/control/requests?path=") + path)
            .json()[QStringLiteral("requests")]
            .toArray();
    }

private Q_SLOTS:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            TARVO_SKIP("dbus-daemon is not installed");
        TARVO_START_STANDIN(standin_);
        TarvoConfig::setLaunchDeveloperMode(true);
        QVERIFY2(bus_.start(), qPrintable(bus_.error()));
    }

    void init() { standin_.control("POST", QStringLiteral("/control/reset")); }

    // Register → endpoint → registration at the API; pushes raise the right alert; a new
    // endpoint is registered again.
    void pushRegistersAndRaisesAlerts_data() {
        QTest::addColumn<int>("version");
        QTest::newRow("first interfaces") << 1;
        QTest::newRow("second interfaces") << 2;
    }

    void pushRegistersAndRaisesAlerts() {
        QFETCH(int, version);
        test::TestDistributor distributor;
        test::LoopbackHttpServer endpoints([&](const test::LoopbackHttpServer::Request& r) {
            distributor.deliver(QString::fromUtf8(r.path.mid(r.path.lastIndexOf('/') + 1)), r.body);
            return test::LoopbackHttpServer::Response{};
        });
        QVERIFY(endpoints.start());
        const QString base = endpoints.url(QStringLiteral("/up")).toString();
        QVERIFY(distributor.serve(bus_.connect(QStringLiteral("distributor")), base, version));

        test::TestNotificationServer server;
        QVERIFY(server.serve(bus_.connect(QStringLiteral("server"))));
        platform::PreferenceStore prefs(dir_.filePath(QStringLiteral("push%1.conf").arg(version)));
        platform::UnifiedPushClient client(bus_.connect(QStringLiteral("app")));
        platform::LocalNotifications local(bus_.connect(QStringLiteral("app-alerts")));
        test::FakeClock clock;
        PushBootstrap bootstrap(&client, &prefs);
        PushHandlers handlers(&bootstrap, &clock, QStringLiteral("Test Model"));
        DesktopNotificationService service(&local, &bootstrap, &handlers,
                                           QStringLiteral("Test Model"));

        QCoro::waitFor(service.installPushHandlers(QStringLiteral("u-ada")));
        QVERIFY(handlers.isInstalled());
        QTRY_COMPARE_WITH_TIMEOUT(pushTokens().size(), 1, 10000);
        QCOMPARE(distributor.registrations.size(), 1);
        QCOMPARE(distributor.registrations[0].service, PushBootstrap::serviceName());
        const QString token = distributor.registrations[0].token;
        const QString endpoint = base + QLatin1Char('/') + token;
        const QJsonObject registered = pushTokens()[0].toObject();
        QCOMPARE(registered.value(QStringLiteral("token")).toString(), endpoint);
        QCOMPARE(registered.value(QStringLiteral("platform")).toString(), QStringLiteral("linux"));
        QCOMPARE(registered.value(QStringLiteral("userId")).toString(), QStringLiteral("u-ada"));
        QCOMPARE(registered.value(QStringLiteral("tenantSlug")).toString(), QString());
        QCOMPARE(registered.value(QStringLiteral("deviceModel")).toString(),
                 QStringLiteral("Test Model"));
        QCOMPARE(registered.value(QStringLiteral("appVersion")).toString(),
                 TarvoConfig::appVersion());
        QCOMPARE(registered.value(QStringLiteral("provider")).toString(),
                 QStringLiteral("unifiedpush"));
        const QString body =
            requests(QStringLiteral("/api/v1/devices/push-tokens"))[0][QStringLiteral("body")]
                .toString();
        QVERIFY2(body.startsWith(QLatin1String("{\"token\":")), qPrintable(body));
        // The instance token survives the run, so the distributor keeps the endpoint.
        QCOMPARE(prefs.getString(QStringLiteral("tarvo.push.instance")), token);

        // An escalation push with only data: critical, titled QStringLiteral("TARVO"), its payload.
        standin_.control(
            "POST", QStringLiteral("/control/push"),
            QJsonObject{
                {QStringLiteral("message"),
                 QJsonObject{{QStringLiteral("data"),
                              QJsonObject{{QStringLiteral("kind"), QStringLiteral("Escalation")},
                                          {QStringLiteral("payload"),
                                           QStringLiteral("tarvo://channel/ops")}}}}}});
        QTRY_COMPARE_WITH_TIMEOUT(server.notified.size(), 1, 10000);
        QCOMPARE(server.notified[0].summary, QStringLiteral("TARVO"));
        QCOMPARE(server.notified[0].body, QString());
        QCOMPARE(server.notified[0].hints.value(QStringLiteral("urgency")).value<uchar>(),
                 uchar(2));
        QStringList clicked;
        service.onPayload = [&](const QString& p) { clicked << p; };
        server.invokeAction(server.notified[0].id, QStringLiteral("default"));
        QTRY_COMPARE(clicked, QStringList{QStringLiteral("tarvo://channel/ops")});

        // A mention with a visible part: normal urgency, its title and body, "deepLink" over
        // "timeline".
        standin_.control(
            "POST", QStringLiteral("/control/push"),
            QJsonObject{
                {QStringLiteral("message"),
                 QJsonObject{
                     {QStringLiteral("notification"),
                      QJsonObject{{QStringLiteral("title"), QStringLiteral("Grace")},
                                  {QStringLiteral("body"), QStringLiteral("@ada look")}}},
                     {QStringLiteral("data"),
                      QJsonObject{{QStringLiteral("kind"), QStringLiteral("mention")},
                                  {QStringLiteral("deepLink"), QStringLiteral("/~design")},
                                  {QStringLiteral("timeline"), QStringLiteral("/timeline")}}}}}});
        QTRY_COMPARE_WITH_TIMEOUT(server.notified.size(), 2, 10000);
        QCOMPARE(server.notified[1].summary, QStringLiteral("Grace"));
        QCOMPARE(server.notified[1].body, QStringLiteral("@ada look"));
        QCOMPARE(server.notified[1].hints.value(QStringLiteral("urgency")).value<uchar>(),
                 uchar(1));
        server.invokeAction(server.notified[1].id, QStringLiteral("default"));
        QTRY_COMPARE(clicked.size(), 2);
        QCOMPARE(clicked[1], QStringLiteral("/~design"));

        // A new endpoint is a new token: registered again, with the same user.
        distributor.refresh(token, base + QStringLiteral("/second"));
        QTRY_COMPARE_WITH_TIMEOUT(pushTokens().size(), 2, 10000);
        QCOMPARE(pushTokens()[1][QStringLiteral("token")].toString(),
                 base + QStringLiteral("/second"));
        QCOMPARE(pushTokens()[1][QStringLiteral("userId")].toString(), QStringLiteral("u-ada"));
    }

    void withoutDistributorPushStaysOffForTheRun() {
        platform::PreferenceStore prefs(dir_.filePath(QStringLiteral("none.conf")));
        platform::UnifiedPushClient client(bus_.connect(QStringLiteral("lonely")));
        PushBootstrap bootstrap(&client, &prefs);
        PushHandlers handlers(&bootstrap, nullptr, QString());
        platform::LocalNotifications local(bus_.connect(QStringLiteral("lonely-alerts")));
        DesktopNotificationService service(&local, &bootstrap, &handlers, QString());
        pushBootstrapLines = 0;
        previousHandler = qInstallMessageHandler(countPushBootstrapLines);
        QCoro::waitFor(service.installPushHandlers(QStringLiteral("u-ada")));
        QCoro::waitFor(service.installPushHandlers(QStringLiteral("u-ada")));
        const bool synced = QCoro::waitFor(service.syncPushToken(QStringLiteral("u-ada")));
        const auto token = QCoro::waitFor(bootstrap.deviceToken());
        qInstallMessageHandler(previousHandler);
        QCOMPARE(pushBootstrapLines, 1);
        QVERIFY(!handlers.isInstalled());
        QVERIFY(!synced);
        QVERIFY(!token);
        QVERIFY(pushTokens().isEmpty());
    }

    // After a sign-in: "2 escalations" on the bus, the sheet with both, "Ack" reaching the API
    // and "Open" opening the channel.
    void escalationsAfterSignIn() {
        test::TestNotificationServer server;
        QVERIFY(server.serve(bus_.connect(QStringLiteral("server"))));
        platform::LocalNotifications local(bus_.connect(QStringLiteral("home-alerts")));
        QTemporaryDir dir;
        platform::PreferenceStore prefs(dir.filePath(QStringLiteral("tarvo.conf")));
        test::FakeClock clock;
        NativeLoginGate gate(clock, &prefs);
        test::RecordingPresenter presenter;
        test::RecordingLauncher launcher;
        platform::LinkListener links;
        HomeServices services = test::homeServices(prefs, gate, clock);
        services.launcher = &launcher;
        services.links = &links;
        services.notifications =
            std::make_unique<DesktopNotificationService>(&local, nullptr, nullptr, QString());
        services.escalations = std::make_unique<EscalationRepository>();
        HomeController controller(std::move(services), presenter);
        QCoro::waitFor(controller.bootstrap());

        QCoro::waitFor(controller.signIn().onAuthComplete(
            QStringLiteral("/~general"), QStringLiteral("ada@halvern.io"), std::nullopt,
            QStringLiteral("u-ada"), QStringLiteral("Ada"), QString()));
        QCOMPARE(presenter.inboxes.size(), 1);
        const auto inbox = presenter.inboxes[0];
        QCOMPARE(inbox.items.size(), 2);
        QTRY_COMPARE(server.notified.size(), 1);
        QCOMPARE(server.notified[0].summary, QStringLiteral("2 escalations"));
        QCOMPARE(server.notified[0].body, inbox.items[0].bodyPreview);
        QCOMPARE(server.notified[0].hints.value(QStringLiteral("urgency")).value<uchar>(),
                 uchar(2));
        QCOMPARE(server.notified[0].hints.value(QStringLiteral("x-tarvo-category")).toString(),
                 QStringLiteral("TARVO_ESCALATION"));
        // A summary of two: nothing on it to acknowledge at once.
        QVERIFY(!server.notified[0].actions.contains(QStringLiteral("acknowledge")));

        inbox.onAck(inbox.items[0]);
        const QString ackPath =
            QStringLiteral("/api/v1/timeline/") + inbox.items[0].id + QStringLiteral("/ack");
        QTRY_COMPARE_WITH_TIMEOUT(requests(ackPath).size(), 1, 10000);
        const QJsonObject ack = requests(ackPath)[0].toObject();
        QCOMPARE(ack[QStringLiteral("status")].toInt(), 200);
        QCOMPARE(ack[QStringLiteral("headers")][QStringLiteral("x-tarvo-user-id")].toString(),
                 QStringLiteral("u-ada"));

        const int before = presenter.workspaces.size() + presenter.shownPaths.size();
        inbox.onOpen(inbox.items[0]);
        QTRY_VERIFY(presenter.workspaces.size() + presenter.shownPaths.size() > before);
        const QString opened = presenter.shownPaths.isEmpty()
                                   ? presenter.workspaces.last().initialPath
                                   : presenter.shownPaths.last().first;
        QCOMPARE(opened, QStringLiteral("/~") + *inbox.items[0].channelSlug);

        // Push on escalations off: no alert after the next sign-in, the sheet still opens.
        QVERIFY(controller.commitOnboarding(
            controller.onboarding().copyWith({.pushEscalations = false})));
        standin_.control("POST", QStringLiteral("/control/reset"));
        QCoro::waitFor(controller.signIn().onAuthComplete(
            QStringLiteral("/~general"), QStringLiteral("ada@halvern.io"), std::nullopt,
            QStringLiteral("u-ada"), QStringLiteral("Ada"), QString()));
        // The sheet opens once an alert, if any, has been answered: nothing more comes after.
        QCOMPARE(presenter.inboxes.size(), 2);
        QCOMPARE(server.notified.size(), 1);
    }

    // "Acknowledge" on the alert of the one escalation waiting acknowledges it with the API; the
    // count follows, the alert goes, and the window stays where it was.
    void acknowledgeFromTheAlert() {
        standin_.control("DELETE", QStringLiteral("/control/escalations"));
        standin_.control("POST", QStringLiteral("/control/escalations"),
                         QJsonObject{{QStringLiteral("id"), QStringLiteral("esc-one")},
                                     {QStringLiteral("bodyPreview"), QStringLiteral("Approve?")}});
        test::TestNotificationServer server;
        QVERIFY(server.serve(bus_.connect(QStringLiteral("server"))));
        platform::LocalNotifications local(bus_.connect(QStringLiteral("home-alerts")));
        QTemporaryDir dir;
        platform::PreferenceStore prefs(dir.filePath(QStringLiteral("tarvo.conf")));
        test::FakeClock clock;
        NativeLoginGate gate(clock, &prefs);
        test::RecordingPresenter presenter;
        test::RecordingLauncher launcher;
        platform::LinkListener links;
        HomeServices services = test::homeServices(prefs, gate, clock);
        services.launcher = &launcher;
        services.links = &links;
        auto notifications =
            std::make_unique<DesktopNotificationService>(&local, nullptr, nullptr, QString());
        int activations = 0;
        notifications->onActivate = [&activations](const QString&) { ++activations; };
        services.notifications = std::move(notifications);
        services.escalations = std::make_unique<EscalationRepository>();
        HomeController controller(std::move(services), presenter);
        QCoro::waitFor(controller.bootstrap());
        QCoro::waitFor(controller.signIn().onAuthComplete(
            QStringLiteral("/~general"), QStringLiteral("ada@halvern.io"), std::nullopt,
            QStringLiteral("u-ada"), QStringLiteral("Ada"), QString()));
        QTRY_COMPARE(server.notified.size(), 1);
        QVERIFY(server.notified[0].actions.contains(QStringLiteral("acknowledge")));
        QCOMPARE(controller.escalationCount(), 1);
        const int opened = presenter.workspaces.size() + presenter.shownPaths.size();

        const quint32 id = server.notified[0].id;
        server.invokeAction(id, QStringLiteral("acknowledge"));
        const QString ackPath = QStringLiteral("/api/v1/timeline/esc-one/ack");
        QTRY_COMPARE_WITH_TIMEOUT(requests(ackPath).size(), 1, 10000);
        QCOMPARE(requests(ackPath)[0].toObject()[QStringLiteral("status")].toInt(), 200);
        QTRY_COMPARE(controller.escalationCount(), 0);
        QTRY_VERIFY(server.closedByClient.contains(id));
        QCOMPARE(activations, 0);
        QCOMPARE(presenter.workspaces.size() + presenter.shownPaths.size(), opened);
    }

    // Whatever the API answers, the result is a failure, quickly.
    void badTimelineAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("401") << 401 << QByteArray(R"({"items":[{"id":"a"}]})");
        QTest::newRow("500") << 500 << QByteArray(R"({"items":[{"id":"a"}]})");
        QTest::newRow("not JSON") << 200 << QByteArray("<html>oops</html>");
        QTest::newRow("5 MB of junk") << 200 << QByteArray(5 * 1024 * 1024, 'x');
        QTest::newRow("createdAt a number")
            << 200 << QByteArray(R"({"items":[{"id":"a"},{"id":"b","createdAt":5}]})");
    }

    void badTimelineAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        standin_.control(
            "POST", QStringLiteral("/control/routes"),
            QJsonObject{{QStringLiteral("host"), QStringLiteral("api.tarvo.localhost")},
                        {QStringLiteral("path"), QStringLiteral("/api/v1/timeline")},
                        {QStringLiteral("status"), status},
                        {QStringLiteral("contentType"), QStringLiteral("application/json")},
                        {QStringLiteral("body"), QString::fromUtf8(body)}});
        EscalationRepository repository;
        const auto items = QCoro::waitFor(
            repository.fetchUnacked(QStringLiteral("ada@halvern.io"), QStringLiteral("u-ada")));
        // A failure, not an empty inbox: the count shown stays what it was.
        QVERIFY(!items);
    }

    void ackKeepsTheIdInOneSegment() {
        EscalationRepository repository;
        QVERIFY(!QCoro::waitFor(repository.ack(QStringLiteral("../../tenants?x=1"),
                                               QStringLiteral("ada@halvern.io"), std::nullopt)));
        // The stand-in logs paths decoded: the id arrived whole, as one segment.
        QStringList paths;
        for (const QJsonValue& r : requests(QString()))
            paths << r[QStringLiteral("path")].toString();
        QCOMPARE(paths, QStringList{QStringLiteral("/api/v1/timeline/../../tenants?x=1/ack")});
    }
};

TARVO_PRIVATE_NETWORK_TEST_MAIN(NotificationsEndToEndTest)
#include "test_notifications_e2e.moc"
