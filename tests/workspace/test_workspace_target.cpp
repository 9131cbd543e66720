/*
 * Pins how a WorkspaceTarget is built, stored and moved to another host. The factories
 * privateSpace() and org() normalise the host, while fromPrefs() takes stored text as it stands
 * and fills gaps with defaults; toPrefs() writes the map that fromPrefs() reads. Default hosts and
 * remapping depend on TarvoConfig::developerMode(), a setting shared by the whole process. Tests
 * that need a mode set it before the call, and cleanup() puts it back to false.
 */
#include "config/tarvo_config.h"
#include "test_workspace.h"

using tarvo::TarvoConfig;
using tarvo::WorkspaceKind;
using tarvo::WorkspaceTarget;
using Prefs = WorkspaceTarget::Prefs;
using OptText = std::optional<QString>;

// QTest calls this after each test function and data row, failed ones too. Without it, a row run
// in developer mode would leave tarvo.localhost as the default host for whatever runs next.
void WorkspaceTargetTest::cleanup() {
    TarvoConfig::developerMode().setValue(false);
}

void WorkspaceTargetTest::privateSpace_data() {
    QTest::addColumn<bool>("developer");
    QTest::addColumn<OptText>("platformHost");
    QTest::addColumn<QString>("host");
    QTest::newRow("default, production") << false << OptText() << "tarvo.work";
    QTest::newRow("default, developer") << true << OptText() << "tarvo.localhost";
    // The case is lowered and the port cut: Tarvo.LOCALHOST:8443 becomes tarvo.localhost.
    QTest::newRow("upper case with port")
        << false << OptText(QStringLiteral("Tarvo.LOCALHOST:8443")) << "tarvo.localhost";
    // A host that is given but empty differs from none: in developer mode no host gives
    // tarvo.localhost, while an empty one gives tarvo.work.
    QTest::newRow("empty falls back to apex")
        << true << OptText(QStringLiteral("")) << "tarvo.work";
    // Cutting the port from ":443" leaves nothing, so it counts as empty.
    QTest::newRow("port only falls back to apex")
        << false << OptText(QStringLiteral(":443")) << "tarvo.work";
}

void WorkspaceTargetTest::privateSpace() {
    QFETCH(bool, developer);
    QFETCH(OptText, platformHost);
    // Must come before privateSpace(), which goes by the mode when no host is passed.
    TarvoConfig::developerMode().setValue(developer);
    WorkspaceTarget expected;
    expected.kind = WorkspaceKind::Private;
    expected.id = QStringLiteral("private");
    expected.name = QStringLiteral("Private");
    QFETCH(QString, host);
    expected.host = host;
    expected.homePath = QStringLiteral("/me");
    expected.subtitle = QStringLiteral("Just you and your agents");
    const WorkspaceTarget t = WorkspaceTarget::privateSpace(platformHost);
    compareTargets(t, expected);
    // The origin is https for localhost too, and carries no port because the host has already lost
    // it.
    QCOMPARE(t.origin(), QStringLiteral("https://") + host);
}

// Id and slug both come from the third argument in lower case, so ACME gives acme twice. The host
// loses its case and port, the name keeps its case, and the subtitle defaults to the normalised
// host.
void WorkspaceTargetTest::org() {
    const WorkspaceTarget t = WorkspaceTarget::org(
        QStringLiteral("Acme.Tarvo.Work:443"), QStringLiteral("Acme Corp"), QStringLiteral("ACME"));
    QCOMPARE(t.kind, WorkspaceKind::Org);
    QCOMPARE(t.id, QStringLiteral("acme"));
    QCOMPARE(t.slug, OptText(QStringLiteral("acme")));
    QCOMPARE(t.name, QStringLiteral("Acme Corp"));
    QCOMPARE(t.host, QStringLiteral("acme.tarvo.work"));
    QCOMPARE(t.homePath, QStringLiteral("/~general"));
    QCOMPARE(t.subtitle, OptText(QStringLiteral("acme.tarvo.work")));
    QCOMPARE(t.origin(), QStringLiteral("https://acme.tarvo.work"));

    const WorkspaceTarget custom = WorkspaceTarget::org(
        QStringLiteral("acme.tarvo.work"), QStringLiteral("Acme"), QStringLiteral("acme"),
        QStringLiteral("/~ops"), QString(QStringLiteral("Ops team")));
    QCOMPARE(custom.homePath, QStringLiteral("/~ops"));
    QCOMPARE(custom.subtitle, OptText(QStringLiteral("Ops team")));
}

void WorkspaceTargetTest::fromPrefs_data() {
    QTest::addColumn<Prefs>("prefs");
    QTest::addColumn<bool>("found");
    QTest::addColumn<WorkspaceTarget>("expected");

    // Without an id or a host there is no target. The expected column is only a filler in these
    // rows, as fromPrefs() reads it just when found is true.
    QTest::newRow("empty id") << Prefs{{QStringLiteral("kind"), QStringLiteral("org")},
                                       {QStringLiteral("id"), QStringLiteral("")},
                                       {QStringLiteral("host"), QStringLiteral("a.tarvo.work")}}
                              << false << WorkspaceTarget();
    QTest::newRow("missing host") << Prefs{{QStringLiteral("kind"), QStringLiteral("org")},
                                           {QStringLiteral("id"), QStringLiteral("acme")}}
                                  << false << WorkspaceTarget();

    WorkspaceTarget priv;
    priv.kind = WorkspaceKind::Private;
    priv.id = QStringLiteral("private");
    priv.name = QStringLiteral("Private");
    // The mixed case stays: fromPrefs() does not normalise the host as privateSpace() does. The
    // subtitle is also left unset here, where privateSpace() would supply its own text.
    priv.host = QStringLiteral("Tarvo.Work");
    priv.homePath = QStringLiteral("/me");
    // The id private outweighs the kind org, and the stored slug x is dropped because the private
    // space has none.
    QTest::newRow("kind org with id private is the private space")
        << Prefs{{QStringLiteral("kind"), QStringLiteral("org")},
                 {QStringLiteral("id"), QStringLiteral("private")},
                 {QStringLiteral("host"), QStringLiteral("Tarvo.Work")},
                 {QStringLiteral("slug"), QStringLiteral("x")}}
        << true << priv;

    // The reverse case: the kind private outweighs the id, so "whatever" is loaded as private. The
    // empty subtitle stays a set value and does not become an unset one.
    WorkspaceTarget privNamed = priv;
    privNamed.name = QStringLiteral("Mine");
    privNamed.homePath = QStringLiteral("/me/inbox");
    privNamed.subtitle = QStringLiteral("");
    QTest::newRow("private keeps stored name, home and empty subtitle")
        << Prefs{{QStringLiteral("kind"), QStringLiteral("private")},
                 {QStringLiteral("id"), QStringLiteral("whatever")},
                 {QStringLiteral("host"), QStringLiteral("Tarvo.Work")},
                 {QStringLiteral("name"), QStringLiteral("Mine")},
                 {QStringLiteral("homePath"), QStringLiteral("/me/inbox")},
                 {QStringLiteral("subtitle"), QStringLiteral("")}}
        << true << privNamed;

    // The id keeps its capital, unlike in org(), and fills both name and slug. An empty homePath
    // counts as missing and gives "/~general", and a missing subtitle stays unset, not replaced by
    // the host.
    WorkspaceTarget org;
    org.kind = WorkspaceKind::Org;
    org.id = QStringLiteral("Acme");
    org.name = QStringLiteral("Acme");
    org.host = QStringLiteral("acme.tarvo.work");
    org.homePath = QStringLiteral("/~general");
    org.slug = QStringLiteral("Acme");
    QTest::newRow("org defaults: name, home and slug from id")
        << Prefs{{QStringLiteral("kind"), QStringLiteral("org")},
                 {QStringLiteral("id"), QStringLiteral("Acme")},
                 {QStringLiteral("host"), QStringLiteral("acme.tarvo.work")},
                 {QStringLiteral("homePath"), QStringLiteral("")}}
        << true << org;

    WorkspaceTarget unknownKind = org;
    unknownKind.name = QStringLiteral("Acme Corp");
    unknownKind.slug = QStringLiteral("acme-corp");
    unknownKind.subtitle = QStringLiteral("Sub");
    // Kind team loads as Org, so a stored kind that is not known does not lose the workspace.
    QTest::newRow("unknown kind is an organisation")
        << Prefs{{QStringLiteral("kind"), QStringLiteral("team")},
                 {QStringLiteral("id"), QStringLiteral("Acme")},
                 {QStringLiteral("host"), QStringLiteral("acme.tarvo.work")},
                 {QStringLiteral("name"), QStringLiteral("Acme Corp")},
                 {QStringLiteral("slug"), QStringLiteral("acme-corp")},
                 {QStringLiteral("subtitle"), QStringLiteral("Sub")}}
        << true << unknownKind;
}

void WorkspaceTargetTest::fromPrefs() {
    QFETCH(Prefs, prefs);
    QFETCH(bool, found);
    const auto t = WorkspaceTarget::fromPrefs(prefs);
    // A mismatch returns here, so when found is true t holds a value and can be dereferenced
    // below.
    QCOMPARE(t.has_value(), found);
    if (found) {
        QFETCH(WorkspaceTarget, expected);
        compareTargets(*t, expected);
    }
}

void WorkspaceTargetTest::prefsRoundTrip() {
    const WorkspaceTarget org =
        WorkspaceTarget::org(QStringLiteral("acme.tarvo.work"), QStringLiteral("Acme"),
                             QStringLiteral("acme"), QStringLiteral("/~ops"));
    // Compares the whole map, so an extra key fails just as a missing one does. The parentheses
    // around Prefs keep the commas inside the braces from splitting the macro's arguments.
    QCOMPARE(org.toPrefs(),
             (Prefs{{QStringLiteral("kind"), QStringLiteral("org")},
                    {QStringLiteral("id"), QStringLiteral("acme")},
                    {QStringLiteral("name"), QStringLiteral("Acme")},
                    {QStringLiteral("host"), QStringLiteral("acme.tarvo.work")},
                    {QStringLiteral("homePath"), QStringLiteral("/~ops")},
                    {QStringLiteral("slug"), QStringLiteral("acme")},
                    {QStringLiteral("subtitle"), QStringLiteral("acme.tarvo.work")}}));
    compareTargets(*WorkspaceTarget::fromPrefs(org.toPrefs()), org);

    const WorkspaceTarget priv =
        WorkspaceTarget::privateSpace(QString(QStringLiteral("tarvo.work")));
    // An unset slug is left out of the map, not written as an empty text.
    QVERIFY(!priv.toPrefs().contains(QStringLiteral("slug")));
    compareTargets(*WorkspaceTarget::fromPrefs(priv.toPrefs()), priv);
}

void WorkspaceTargetTest::withHost_data() {
    QTest::addColumn<WorkspaceTarget>("target");
    QTest::addColumn<QString>("newHost");
    QTest::addColumn<QString>("host");
    QTest::addColumn<OptText>("subtitle");

    const WorkspaceTarget org = WorkspaceTarget::org(
        QStringLiteral("acme.tarvo.work"), QStringLiteral("Acme"), QStringLiteral("acme"),
        QStringLiteral("/~ops"), QString(QStringLiteral("Custom")));
    const WorkspaceTarget priv =
        WorkspaceTarget::privateSpace(QString(QStringLiteral("tarvo.work")));
    // The new host is normalised before it is compared: ACME.tarvo.work:443 becomes
    // acme.tarvo.work, which is no change, so the subtitle Custom stays.
    QTest::newRow("org, same host keeps everything")
        << org << "ACME.tarvo.work:443"
        << "acme.tarvo.work" << OptText(QStringLiteral("Custom"));
    // A blank host trims to nothing and means no move; it does not fall back to the apex as in
    // privateSpace().
    QTest::newRow("org, empty host keeps everything")
        << org << " "
        << "acme.tarvo.work" << OptText(QStringLiteral("Custom"));
    // A real move replaces even a custom subtitle of an organisation, here Custom, with the new
    // host.
    QTest::newRow("org, new host becomes the subtitle")
        << org << " Acme.Tarvo.Localhost "
        << "acme.tarvo.localhost" << OptText(QStringLiteral("acme.tarvo.localhost"));
    QTest::newRow("private keeps its subtitle")
        << priv << "tarvo.localhost:8443"
        << "tarvo.localhost" << OptText(QStringLiteral("Just you and your agents"));
}

// Only host and subtitle may differ after a move; the other fields are checked against the target
// it started from.
void WorkspaceTargetTest::withHost() {
    QFETCH(WorkspaceTarget, target);
    QFETCH(QString, newHost);
    const WorkspaceTarget moved = target.withHost(newHost);
    QTEST(moved.host, "host");
    QTEST(moved.subtitle, "subtitle");
    QCOMPARE(moved.kind, target.kind);
    QCOMPARE(moved.id, target.id);
    QCOMPARE(moved.name, target.name);
    QCOMPARE(moved.homePath, target.homePath);
    QCOMPARE(moved.slug, target.slug);
}

// Developer mode turns tarvo.halvern.io into tarvo.halvern.localhost, and the subtitle, which was
// the host, follows it. The way back is no plain swap of endings: tarvo.halvern.localhost returns
// to .io, while tarvo.localhost returns to tarvo.work.
void WorkspaceTargetTest::remappedForEnvironment() {
    const WorkspaceTarget org = WorkspaceTarget::org(
        QStringLiteral("tarvo.halvern.io"), QStringLiteral("Halvern"), QStringLiteral("halvern"));
    TarvoConfig::developerMode().setValue(true);
    const WorkspaceTarget local = org.remappedForEnvironment();
    QCOMPARE(local.host, QStringLiteral("tarvo.halvern.localhost"));
    QCOMPARE(local.subtitle, OptText(QStringLiteral("tarvo.halvern.localhost")));
    // The mode counts at the time of the call, not when the target was made, so the same local
    // target now maps back.
    TarvoConfig::developerMode().setValue(false);
    QCOMPARE(local.remappedForEnvironment().host, QStringLiteral("tarvo.halvern.io"));

    const WorkspaceTarget priv =
        WorkspaceTarget::privateSpace(QString(QStringLiteral("tarvo.localhost")));
    QCOMPARE(priv.remappedForEnvironment().host, QStringLiteral("tarvo.work"));
}
