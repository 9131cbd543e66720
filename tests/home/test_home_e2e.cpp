// The home flow against tarvo-standin, in developer mode, in a private network namespace.

#include "config/tarvo_config.h"
#include "home/home_page.h"
#include "home_test_support.h"
#include "native/signin/native_login_gate.h"
#include "platform/links/link_listener.h"
#include "platform/preferences/preference_store.h"
#include "support/standin_browser.h"
#include "support/standin_client.h"
#include "support/standin_fixture.h"
#include "support/standin_namespace.h"
#include "theme/daypart_controller.h"
#include "ui/navigator.h"
#include "ui/onboarding/google_workspace_onboarding.h"
#include "ui/web/web_storage.h"
#include "ui/workspace/workspace_shell_page.h"
#include "ui/workspace_picker_page.h"
#include "web/web_profile.h"
#include "web/web_view_factory.h"
#include "workspace/workspace_catalog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace tarvo;

namespace {

// Blocks until the coroutine finishes: waitFor runs an event loop and hands back the result, so
// the local catalogue outlives the work started on it.
QList<WorkspaceTarget> listFor(const QString& email) {
    WorkspaceCatalog catalog;
    return QCoro::waitFor(catalog.listForEmail(email));
}

// Keeps the order of the targets, so comparing the result checks sorting as well as membership.
QStringList hosts(const QList<WorkspaceTarget>& targets) {
    QStringList out;
    for (const auto& t : targets)
        out << t.host;
    return out;
}

} // namespace

class HomeEndToEndTest : public QObject {
    Q_OBJECT
    test::StandinFixture standin_;

private Q_SLOTS:
    void initTestCase() {
        TARVO_START_STANDIN(standin_);
        QCOMPARE(standin_.port(), quint16(443));
        TarvoConfig::setLaunchDeveloperMode(true);
    }
    // Runs before every test function and every data row, so a route overridden by one cannot
    // answer the next.
    void init() { standin_.control("DELETE", QStringLiteral("/control/routes"), {}); }

    void catalogueReadsTheStandinsTenants() {
        const QList<WorkspaceTarget> targets = listFor(QStringLiteral("ada@halvern.io"));
        // Three is the lowest count that tells a real answer from the fallback list, which has two
        // entries (see catalogueFallsBack). It also guards the first() calls below.
        QVERIFY(targets.size() >= 3);
        QCOMPARE(targets.first().id, QStringLiteral("private"));
        QCOMPARE(targets.first().host, QStringLiteral("tarvo.localhost"));
        for (const auto& t : targets.mid(1)) {
            QVERIFY2(t.host.endsWith(QLatin1String(".localhost")), qPrintable(t.host));
            // Private may appear only at the front; a second copy further down fails here.
            QVERIFY(t.id != QLatin1String("private"));
        }
        QVERIFY(hosts(targets).contains(QStringLiteral("tarvo.halvern.localhost")));
    }

    // Each row breaks the answer at a different stage: the status, the JSON shape, the JSON
    // syntax, and the entries themselves. The last row is a well-formed array, but one slug is the
    // reserved "private" and the other is empty, so nothing is left to list.
    void catalogueFallsBack_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::newRow("server error") << 500 << "{}";
        QTest::newRow("object without tenants") << 200 << "{\"items\":[]}";
        QTest::newRow("not json") << 200 << "<html>";
        QTest::newRow("no usable tenant") << 200 << "[{\"slug\":\"private\"},{\"slug\":\"\"}]";
    }
    void catalogueFallsBack() {
        QFETCH(int, status);
        QFETCH(QString, body);
        // The body travels as a JSON string, so even "<html>" reaches the catalogue unchanged,
        // still labelled application/json.
        standin_.control(
            "POST", QStringLiteral("/control/routes"),
            QJsonObject{{QStringLiteral("host"), QStringLiteral("api.tarvo.localhost")},
                        {QStringLiteral("path"), QStringLiteral("/api/v1/tenants")},
                        {QStringLiteral("status"), status},
                        {QStringLiteral("contentType"), QStringLiteral("application/json")},
                        {QStringLiteral("body"), body}});
        const QList<WorkspaceTarget> targets = listFor({});
        // A mismatch returns from the test here, so targets[1] below is read only when there are
        // exactly two entries.
        QCOMPARE(hosts(targets), (QStringList{QStringLiteral("tarvo.localhost"),
                                              QStringLiteral("tarvo.halvern.localhost")}));
        QCOMPARE(targets[1].name, QStringLiteral("halvern"));
    }

    void catalogueReadsABareArrayAndTheTenantsObjectAlike() {
        // Zeta comes first in the input but last in the result, after acme, which shows the
        // sorting. Of its two hosts, "tarvo.zeta.halvern.io:443" is the one used, and it becomes
        // tarvo.zeta.halvern.localhost: the port goes and .io turns into .localhost. Acme's domain
        // already ends in .localhost and stays as it is.
        const QString tenants =
            QStringLiteral("[{\"slug\":\"Zeta\",\"name\":\"zeta\",\"hosts\":[\"zeta.example.com\","
                           "\"tarvo.zeta.halvern.io:443\"]},{\"slug\":\"acme\",\"name\":\"Acme\","
                           "\"domain\":\"tarvo.acme.localhost\",\"status\":\"ACTIVE\"}]");
        const QStringList bodies{tenants,
                                 QString(QStringLiteral("{\"tenants\":") + tenants + u'}')};
        for (const QString& body : bodies) {
            standin_.control(
                "POST", QStringLiteral("/control/routes"),
                QJsonObject{{QStringLiteral("host"), QStringLiteral("api.tarvo.localhost")},
                            {QStringLiteral("path"), QStringLiteral("/api/v1/tenants")},
                            {QStringLiteral("contentType"), QStringLiteral("application/json")},
                            {QStringLiteral("body"), body}});
            const QList<WorkspaceTarget> targets = listFor({});
            QCOMPARE(hosts(targets), (QStringList{QStringLiteral("tarvo.localhost"),
                                                  QStringLiteral("tarvo.acme.localhost"),
                                                  QStringLiteral("tarvo.zeta.halvern.localhost")}));
        }
    }

    // First launch: welcome, then onboarding; "Continue with Google" signs in through the browser;
    // the completion link opens the chosen workspace with a hand-off code the stand-in redeems.
    void firstLaunchSignsInAndOpensTheWorkspace() {
        // Locals are destroyed in reverse order, so the navigator, and the home page it owns, go
        // before the preferences, gate, links and browser they point to. The directory goes last.
        QTemporaryDir dir;
        platform::PreferenceStore prefs(dir.filePath(QStringLiteral("tarvo.conf")));
        const Clock clock;
        NativeLoginGate gate(clock, &prefs);
        platform::LinkListener links;
        test::StandinBrowser browser(standin_, links);
        DaypartController daypart(&prefs, clock);
        Navigator navigator;
        navigator.resize(1280, 840);

        HomeServices services = test::homeServices(prefs, gate, clock);
        services.launcher = &browser;
        // The browser and the home page share this listener, which is how a link from the browser
        // side gets back to the app.
        services.links = &links;
        auto* home = new HomePage(std::move(services), &navigator, &daypart);
        // Set before any web view exists, so web data lands in the temporary directory and
        // disappears with it.
        WebStorage::setAppDir(dir.filePath(QStringLiteral("web")));
        WorkspaceShellServices shell;
        shell.launcher = &browser;
        shell.gate = &gate;
        shell.webViewFactory = [](QWidget* parent) { return createWebView(parent); };
        home->setWorkspaceShellServices(shell);
        navigator.push(home, QStringLiteral("home"));
        navigator.show();
        QVERIFY(home->findChild<QWidget*>(QStringLiteral("tarvo.home.welcome")));

        home->start();
        GoogleWorkspaceOnboarding* onboarding = nullptr;
        // The assignment sits inside the condition because QTRY_VERIFY evaluates it again on each
        // poll; the pointer is set once the page appears.
        QTRY_VERIFY((onboarding = home->findChild<GoogleWorkspaceOnboarding*>()));
        onboarding->skipToSignIn();
        auto* next = onboarding->findChild<QPushButton*>(QStringLiteral("tarvo.onboarding.next"));
        // Confirms that the skip reached the sign-in step, since the same button carries the flow
        // through onboarding.
        QCOMPARE(next->text(), QStringLiteral("Continue with Google"));
        QTest::mouseClick(next, Qt::LeftButton);

        // Covers the whole sign-in round trip, so it gets longer than the default five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(navigator.topName(), QStringLiteral("workspace"), 15000);
        QCOMPARE(browser.opened.size(), 1);
        QCOMPARE(browser.opened[0].path(), QStringLiteral("/login"));

        // Read back from the store, not from the page, to show that the sign-in was saved. The
        // selectedWorkspace check below must pass before its host is read.
        const OnboardingState stored = *OnboardingState::load(prefs);
        QVERIFY(stored.completedGoogleSignIn);
        QVERIFY(!stored.userEmail.isEmpty());
        QVERIFY(!stored.userId.isEmpty());
        QVERIFY(stored.selectedWorkspace);

        auto* page = qobject_cast<WorkspaceShellPage*>(navigator.currentWidget());
        QVERIFY(page);
        const QUrl start = page->startUri();
        QCOMPARE(start.host(), stored.selectedWorkspace->host);
        QCOMPARE(start.path(), QStringLiteral("/api/auth/handoff"));
        // The shell's web view redeems the code on the workspace origin.
        const auto redeemed = [&] {
            const QJsonArray log =
                standin_.control("GET", QStringLiteral("/control/requests?path=/api/auth/handoff"))
                    .json()[QStringLiteral("requests")]
                    .toArray();
            // Only a 302 counts, so a refused code keeps the poll going. The host is matched by
            // prefix, so an entry logged with a port still matches.
            for (const QJsonValue& entry : log) {
                if (entry[QStringLiteral("status")].toInt() == 302 &&
                    entry[QStringLiteral("host")].toString().startsWith(start.host()))
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(redeemed(), 30000);

        // Leaving the workspace asks once for notifications; "Not now" answers it.
        QString promptTitle;
        // Started before pop(), because a modal box may hold up the calling code in its own event
        // loop; timer events still arrive there. The title is saved before the click, which may
        // close the box.
        QTimer answerPrompt;
        connect(&answerPrompt, &QTimer::timeout, this, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                promptTitle = box->windowTitle();
                for (QAbstractButton* b : box->buttons()) {
                    if (b->text() == QLatin1String("Not now"))
                        b->click();
                }
            }
        });
        answerPrompt.start(50);
        navigator.pop();
        QTRY_COMPARE(promptTitle, QStringLiteral("Stay on top of escalations"));
        // Loads the state afresh on each poll, as the answer may be stored some time after the
        // click.
        QTRY_VERIFY(OnboardingState::load(prefs)->askedNotificationPermission);
        answerPrompt.stop();

        // Back home, the picker lists Private and the stand-in's organisations.
        home->controller().openWorkspacePicker();
        WorkspacePickerPage* picker = nullptr;
        QTRY_VERIFY((picker = qobject_cast<WorkspacePickerPage*>(navigator.currentWidget())));
        // The page can be on top before its list has arrived, so the targets are read only after
        // loading ends.
        QTRY_VERIFY_WITH_TIMEOUT(!picker->loading(), 15000);
        QVERIFY(picker->targets().size() >= 3);
        QCOMPARE(picker->targets().first().id, QStringLiteral("private"));
    }
};

// Supplies main(). The moc include after it is needed because a Q_OBJECT class is declared in this
// .cpp file.
TARVO_PRIVATE_NETWORK_TEST_MAIN(HomeEndToEndTest)
#include "test_home_e2e.moc"
