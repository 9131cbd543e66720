/*
 * Drives a SignInFlow through its two roads, the device sign-in and the browser, and through the
 * completion that ends the browser one. A Flow holds the fakes around it: launched URLs collect in
 * the browser, while moves, status and state collect in the RecordingMoves. A test first sets up
 * state, provider or catalogue, then calls make(), then runs the coroutines to their end with
 * QCoro::waitFor. The gate and the clock are shared between starting and completing, so what a
 * completion link may do depends on what was started before and how long ago.
 */
#include "home/sign_in_flow.h"
#include "home_test_support.h"
#include "native/deep_link_service.h"
#include "native/signin/native_login_gate.h"
#include "platform/preferences/preference_store.h"
#include "recording_moves.h"
#include "support/event_flush.h"
#include "support/fake_clock.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// A device sign-in that the user cancels, or that has no account to offer.
class CancelledGoogle : public GoogleSignInProvider {
public:
    QCoro::Task<bool> signOut() override { co_return true; }
    // Returns no account and leaves the error string untouched, which the flow reports as a
    // cancelled sign-in.
    QCoro::Task<std::optional<GoogleAccount>> signIn(QString*) override { co_return std::nullopt; }
};

// The flow is built late, by make(), so that a test can change the stored state or replace the
// Google provider first.
struct Flow {
    QTemporaryDir dir;
    platform::PreferenceStore prefs{dir.filePath(QStringLiteral("tarvo.conf"))};
    FakeClock clock;
    NativeLoginGate gate{clock, &prefs};
    RecordingLauncher browser;
    // Built without a provider factory or client id, it offers no device sign-in, and the flow
    // takes the browser road.
    std::unique_ptr<GoogleNativeAuth> google = std::make_unique<GoogleNativeAuth>();
    RecordingMoves home;
    std::unique_ptr<SignInFlow> flow;

    // The tenant catalogue the flow names spaces from.
    QList<WorkspaceTarget> catalogue;

    // Call it after replacing google, because the services keep the raw pointer. The reference
    // returned is valid until the next make(), which destroys the flow before it.
    SignInFlow& make() {
        SignInFlow::Services services{&browser, google.get(), &gate, &clock, {}};
        // The lambda captures this and reads the catalogue when it is called, so the Flow must
        // stay where it is; the argument is ignored.
        services.listSpaces =
            [this](std::optional<QString>) -> QCoro::Task<QList<WorkspaceTarget>> {
            co_return catalogue;
        };
        flow = std::make_unique<SignInFlow>(home, std::move(services));
        return *flow;
    }
    // Needs make() first, since it uses the flow directly. The link is parsed against the same
    // clock as the gate, so both agree on the time.
    void completion(const QString& query) {
        const QUrl link(QStringLiteral("tarvo://auth/complete?") + query);
        flow->onCompletionLink(DeepLinkService::parse(link, clock));
    }
};

} // namespace

class SignInFlowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void browserRoadIsGatedAndNamesTheSpace() {
        Flow f;
        f.home.state.selectedWorkspace = WorkspaceTarget::org(
            QStringLiteral("tarvo.acme.io"), QStringLiteral("Acme"), QStringLiteral("acme"));
        SignInFlow& flow = f.make();
        QCoro::waitFor(flow.continueWithGoogle());
        QCOMPARE(f.browser.launched.size(), 1);
        // The chosen space travels to the browser as a query item, so that the sign-in page knows
        // which workspace it is for.
        QCOMPARE(QUrlQuery(f.browser.launched[0]).queryItemValue(QStringLiteral("workspaceHost")),
                 QStringLiteral("tarvo.acme.io"));
        QCOMPARE(
            *f.home.status,
            QStringLiteral("Finish Google Workspace in the browser — we will bring you back."));
        // After 89 seconds the gate still holds: the second start launches nothing, the count
        // stays at one, and the user is told through the status.
        f.clock.advanceSeconds(89);
        QCoro::waitFor(flow.continueWithGoogle());
        QCOMPARE(f.browser.launched.size(), 1);
        QCOMPARE(*f.home.status, QStringLiteral("Could not open Google sign-in"));
    }

    void nativeRoadCancelledOrFallingBack() {
        Flow f;
        f.google = std::make_unique<GoogleNativeAuth>(
            [](const QString&, QString*) { return std::make_unique<CancelledGoogle>(); },
            QStringLiteral("client-id"));
        QCoro::waitFor(f.make().continueWithGoogle());
        QCOMPARE(*f.home.status, QStringLiteral("Sign-in cancelled"));
        // A cancel is the user's answer, so it must not fall back to the browser.
        QVERIFY(f.browser.launched.isEmpty());

        Flow broken;
        // A factory that returns null and sets an error means the device road cannot be used at
        // all. Unlike a cancel, this goes on to the browser.
        broken.google = std::make_unique<GoogleNativeAuth>(
            [](const QString&, QString* error) {
                *error = QStringLiteral("no provider");
                return std::unique_ptr<GoogleSignInProvider>();
            },
            QStringLiteral("client-id"));
        QCoro::waitFor(broken.make().continueWithGoogle());
        QCOMPARE(broken.browser.launched.size(), 1);
        QCOMPARE(
            *broken.home.status,
            QStringLiteral("Finish Google in the browser, then we will return you to the app."));
    }

    // A completion link counts only after a sign-in this app started, once.
    void completionLinkIsTakenOnce() {
        Flow f;
        f.make();
        const QString link = QStringLiteral("code=c1&email=ada%40halvern.io&path=%2F~ops&"
                                            "workspaceHost=tarvo.halvern.io");
        // Nothing was started yet, so the link is refused with a message and causes no move,
        // although its contents are the same as those accepted below.
        f.completion(link);
        QVERIFY(f.home.moves.isEmpty());
        QVERIFY(f.home.status->contains(QLatin1String("not started from this app")));

        QCoro::waitFor(f.flow->continueWithGoogle());
        f.completion(link);
        // The completion goes on after onCompletionLink returns, hence the waiting compare. The
        // path %2F~ops arrives decoded as /~ops, followed by the host and the code c1.
        QTRY_COMPARE(f.home.moves,
                     (QStringList{QStringLiteral("escalations"), QStringLiteral("prepare"),
                                  QStringLiteral("workspace /~ops tarvo.halvern.io c1")}));
        QVERIFY(f.gate.recentlyCompleted());
        f.clock.advanceSeconds(10);
        f.completion(link); // a repeat within 30 s does nothing at all
        // Lets queued work run first, so that a move made late would still be counted.
        QVERIFY(flushPostedEvents());
        QCOMPARE(f.home.moves.size(), 3);
    }

    // Where a completion leads, from what it names and what is stored. A workspace that will
    // open is prepared once the inbox's request is out, before its answer.
    void completionOpens_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("hasSpace");
        QTest::addColumn<QString>("moves");
        QTest::addColumn<QString>("chosen"); // what "Open" chose on the escalations sheet
        // The host is lowered before use: Acme.Tarvo.Work opens as acme.tarvo.work.
        QTest::newRow("named org")
            << "/~ops"
            << "Acme.Tarvo.Work" << false << "prepare,workspace /~ops acme.tarvo.work c1"
            << "";
        QTest::newRow("apex: the private space")
            << "/me"
            << "tarvo.work" << false << "prepare,workspace /me tarvo.work c1"
            << "";
        // With neither a named nor a stored space there is nothing to prepare, so the picker is
        // the only move after the escalations.
        QTest::newRow("no host, no space") << "/~ops"
                                           << "" << false << "picker"
                                           << "";
        // The stored space is opened through its own move, which carries just the code.
        QTest::newRow("no host, a space") << "/~ops"
                                          << "" << true << "prepare,selected c1"
                                          << "";
        // The foreign host counts as none, so this ends like the row with no host and no space.
        QTest::newRow("foreign host is ignored") << "/~ops"
                                                 << "evil.example" << false << "picker"
                                                 << "";
        QTest::newRow("blank path: the last one")
            << "/"
            << "acme.tarvo.work" << false << "prepare,workspace /~last acme.tarvo.work c1"
            << "";
        QTest::newRow("sign-in endpoint path: the last one")
            << "/api/auth/handoff?code=x"
            << "acme.tarvo.work" << false << "prepare,workspace /~last acme.tarvo.work c1"
            << "";
        QTest::newRow("escalation opened, named org")
            << "/~general"
            << "acme.tarvo.work" << false << "prepare,workspace /~ops acme.tarvo.work c1"
            << "/~ops";
        // The choice from the sheet replaces /~general, and as no host was named, the one of the
        // stored private space, tarvo.work, is used.
        QTest::newRow("escalation opened, a space")
            << "/~general"
            << "" << true << "prepare,workspace /~ops tarvo.work c1"
            << "/~ops";
    }
    void completionOpens() {
        QFETCH(QString, path);
        QFETCH(QString, host);
        QFETCH(bool, hasSpace);
        QFETCH(QString, chosen);
        Flow f;
        if (!chosen.isEmpty())
            f.home.inboxChoice = chosen;
        // Values already stored, which the completion below must keep or fall back on: /~last is
        // what the rows with an unusable path open.
        f.home.state = OnboardingState{}.copyWith(
            {.userEmail = QStringLiteral("kept@halvern.io"),
             .userName = QStringLiteral("Kept"),
             .lastWorkspacePath = QStringLiteral("/~last"),
             .selectedWorkspace =
                 hasSpace ? std::optional(WorkspaceTarget::privateSpace()) : std::nullopt});
        // The email is a single blank and the name is empty, and both must count as missing; only
        // the user id u-9 is new.
        QCoro::waitFor(f.make().onAuthComplete(path, QStringLiteral(" "), QStringLiteral("c1"),
                                               QStringLiteral("u-9"), {}, host));
        // The escalations come first in every row, so they are checked here and cut off before the
        // comparison with the column. On an empty list value(0) gives an empty string, so the
        // check fails instead of crashing.
        QCOMPARE(f.home.moves.value(0), QStringLiteral("escalations"));
        QTEST(f.home.moves.mid(1).join(u','), "moves");
        // Identity values that arrive empty never overwrite stored ones.
        QVERIFY(f.home.state.completedGoogleSignIn);
        QCOMPARE(f.home.state.userEmail, QStringLiteral("kept@halvern.io"));
        QCOMPARE(f.home.state.userName, QStringLiteral("Kept"));
        QCOMPARE(f.home.state.userId, QStringLiteral("u-9"));
        QCOMPARE(*f.home.status, QStringLiteral("Signed in — planting workspace session…"));
    }

    // The space a completion names is called what the tenant catalogue calls it.
    void completionNamesTheSpaceFromTheCatalogue_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("name");
        QTest::newRow("a tenant") << "tarvo.halvern.io"
                                  << "Halvern";
        // A host the catalogue does not list is its own name.
        QTest::newRow("not a tenant") << "acme.tarvo.work"
                                      << "acme.tarvo.work";
    }
    void completionNamesTheSpaceFromTheCatalogue() {
        QFETCH(QString, host);
        Flow f;
        // The host is in capitals here and in small letters in the completion, so the match has to
        // ignore case.
        f.catalogue = {WorkspaceTarget::privateSpace(),
                       WorkspaceTarget::org(QStringLiteral("TARVO.halvern.io"),
                                            QStringLiteral("Halvern"), QStringLiteral("halvern"),
                                            QStringLiteral("/~general"),
                                            QStringLiteral("Halvern Labs"))};
        QCoro::waitFor(f.make().onAuthComplete(QStringLiteral("/~ops"), QStringLiteral("a@b.io"),
                                               QStringLiteral("c1"), {}, {}, host));
        QVERIFY(f.home.state.selectedWorkspace);
        QTEST(f.home.state.selectedWorkspace->name, "name");
        // The home path comes from the completion, even where the catalogue entry carries
        // /~general.
        QCOMPARE(f.home.state.selectedWorkspace->homePath, QStringLiteral("/~ops"));
    }

    // While the browser sign-in runs the home screen says so; Cancel ends it, and a completion
    // that comes after is refused.
    void browserSignInCanBeCancelled() {
        Flow f;
        SignInFlow& flow = f.make();
        // This returns once the browser is launched, while the sign-in itself stays open, waiting
        // for its completion.
        QCoro::waitFor(flow.continueWithGoogle());
        QVERIFY(f.home.signInWaiting);
        // Opens the browser again for the sign-in already running. The gate, which turns away a
        // second continueWithGoogle, does not stop it, so two launches are recorded.
        QVERIFY(flow.reopenBrowser());
        QCOMPARE(f.browser.launched.size(), 2);
        flow.cancel();
        QVERIFY(!f.home.signInWaiting);
        QCOMPARE(*f.home.status, QStringLiteral("Sign-in cancelled"));
        // The same kind of link would have been taken before the cancel; now it must leave the
        // stored state signed out.
        f.completion(QStringLiteral("code=c1&email=a%40b.io"));
        QVERIFY(!f.home.state.completedGoogleSignIn);
    }
};

// No widgets are needed, but waitFor and the waiting compares need an event loop, which the core
// application provides.
QTEST_GUILESS_MAIN(SignInFlowTest)
#include "test_sign_in_flow.moc"
