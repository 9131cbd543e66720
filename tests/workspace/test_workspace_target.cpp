#include "config/tarvo_config.h"
#include "test_workspace.h"

using tarvo::TarvoConfig;
using tarvo::WorkspaceKind;
using tarvo::WorkspaceTarget;
using Prefs = WorkspaceTarget::Prefs;
using OptText = std::optional<QString>;

void WorkspaceTargetTest::cleanup() {
    TarvoConfig::developerMode().setValue(false);
}

void WorkspaceTargetTest::privateSpace_data() {
    QTest::addColumn<bool>("developer");
    QTest::addColumn<OptText>("platformHost");
    QTest::addColumn<QString>("host");
    QTest::newRow("default, production") << false << OptText() << "tarvo.work";
    QTest::newRow("default, developer") << true << OptText() << "tarvo.localhost";
    QTest::newRow("upper case with port")
        << false << OptText("Tarvo.LOCALHOST:8443") << "tarvo.localhost";
    QTest::newRow("empty falls back to apex") << true << OptText("") << "tarvo.work";
    QTest::newRow("port only falls back to apex") << false << OptText(":443") << "tarvo.work";
}

void WorkspaceTargetTest::privateSpace() {
    QFETCH(bool, developer);
    QFETCH(OptText, platformHost);
    TarvoConfig::developerMode().setValue(developer);
    WorkspaceTarget expected;
    expected.kind = WorkspaceKind::Private;
    expected.id = "private";
    expected.name = "Private";
    QFETCH(QString, host);
    expected.host = host;
    expected.homePath = "/me";
    expected.subtitle = "Just you and your agents";
    const WorkspaceTarget t = WorkspaceTarget::privateSpace(platformHost);
    compareTargets(t, expected);
    QCOMPARE(t.origin(), "https://" + host);
}

void WorkspaceTargetTest::org() {
    const WorkspaceTarget t = WorkspaceTarget::org("Acme.Tarvo.Work:443", "Acme Corp", "ACME");
    QCOMPARE(t.kind, WorkspaceKind::Org);
    QCOMPARE(t.id, "acme");
    QCOMPARE(t.slug, OptText("acme"));
    QCOMPARE(t.name, "Acme Corp");
    QCOMPARE(t.host, "acme.tarvo.work");
    QCOMPARE(t.homePath, "/~general");
    QCOMPARE(t.subtitle, OptText("acme.tarvo.work"));
    QCOMPARE(t.origin(), "https://acme.tarvo.work");

    const WorkspaceTarget custom =
        WorkspaceTarget::org("acme.tarvo.work", "Acme", "acme", "/~ops", QString("Ops team"));
    QCOMPARE(custom.homePath, "/~ops");
    QCOMPARE(custom.subtitle, OptText("Ops team"));
}

void WorkspaceTargetTest::fromPrefs_data() {
    QTest::addColumn<Prefs>("prefs");
    QTest::addColumn<bool>("found");
    QTest::addColumn<WorkspaceTarget>("expected");

    QTest::newRow("empty id") << Prefs{{"kind", "org"}, {"id", ""}, {"host", "a.tarvo.work"}}
                              << false << WorkspaceTarget();
    QTest::newRow("missing host") << Prefs{{"kind", "org"}, {"id", "acme"}} << false
                                  << WorkspaceTarget();

    WorkspaceTarget priv;
    priv.kind = WorkspaceKind::Private;
    priv.id = "private";
    priv.name = "Private";
    priv.host = "Tarvo.Work";
    priv.homePath = "/me";
    QTest::newRow("kind org with id private is the private space")
        << Prefs{{"kind", "org"}, {"id", "private"}, {"host", "Tarvo.Work"}, {"slug", "x"}} << true
        << priv;

    WorkspaceTarget privNamed = priv;
    privNamed.name = "Mine";
    privNamed.homePath = "/me/inbox";
    privNamed.subtitle = "";
    QTest::newRow("private keeps stored name, home and empty subtitle")
        << Prefs{{"kind", "private"}, {"id", "whatever"},        {"host", "Tarvo.Work"},
                 {"name", "Mine"},    {"homePath", "/me/inbox"}, {"subtitle", ""}}
        << true << privNamed;

    WorkspaceTarget org;
    org.kind = WorkspaceKind::Org;
    org.id = "Acme";
    org.name = "Acme";
    org.host = "acme.tarvo.work";
    org.homePath = "/~general";
    org.slug = "Acme";
    QTest::newRow("org defaults: name, home and slug from id")
        << Prefs{{"kind", "org"}, {"id", "Acme"}, {"host", "acme.tarvo.work"}, {"homePath", ""}}
        << true << org;

    WorkspaceTarget unknownKind = org;
    unknownKind.name = "Acme Corp";
    unknownKind.slug = "acme-corp";
    unknownKind.subtitle = "Sub";
    QTest::newRow("unknown kind is an organisation")
        << Prefs{{"kind", "team"},      {"id", "Acme"},        {"host", "acme.tarvo.work"},
                 {"name", "Acme Corp"}, {"slug", "acme-corp"}, {"subtitle", "Sub"}}
        << true << unknownKind;
}

void WorkspaceTargetTest::fromPrefs() {
    QFETCH(Prefs, prefs);
    QFETCH(bool, found);
    const auto t = WorkspaceTarget::fromPrefs(prefs);
    QCOMPARE(t.has_value(), found);
    if (found) {
        QFETCH(WorkspaceTarget, expected);
        compareTargets(*t, expected);
    }
}

void WorkspaceTargetTest::prefsRoundTrip() {
    const WorkspaceTarget org = WorkspaceTarget::org("acme.tarvo.work", "Acme", "acme", "/~ops");
    QCOMPARE(org.toPrefs(), (Prefs{{"kind", "org"},
                                   {"id", "acme"},
                                   {"name", "Acme"},
                                   {"host", "acme.tarvo.work"},
                                   {"homePath", "/~ops"},
                                   {"slug", "acme"},
                                   {"subtitle", "acme.tarvo.work"}}));
    compareTargets(*WorkspaceTarget::fromPrefs(org.toPrefs()), org);

    const WorkspaceTarget priv = WorkspaceTarget::privateSpace(QString("tarvo.work"));
    QVERIFY(!priv.toPrefs().contains("slug"));
    compareTargets(*WorkspaceTarget::fromPrefs(priv.toPrefs()), priv);
}

void WorkspaceTargetTest::withHost_data() {
    QTest::addColumn<WorkspaceTarget>("target");
    QTest::addColumn<QString>("newHost");
    QTest::addColumn<QString>("host");
    QTest::addColumn<OptText>("subtitle");

    const WorkspaceTarget org =
        WorkspaceTarget::org("acme.tarvo.work", "Acme", "acme", "/~ops", QString("Custom"));
    const WorkspaceTarget priv = WorkspaceTarget::privateSpace(QString("tarvo.work"));
    QTest::newRow("org, same host keeps everything") << org << "ACME.tarvo.work:443"
                                                     << "acme.tarvo.work" << OptText("Custom");
    QTest::newRow("org, empty host keeps everything") << org << " "
                                                      << "acme.tarvo.work" << OptText("Custom");
    QTest::newRow("org, new host becomes the subtitle")
        << org << " Acme.Tarvo.Localhost "
        << "acme.tarvo.localhost" << OptText("acme.tarvo.localhost");
    QTest::newRow("private keeps its subtitle")
        << priv << "tarvo.localhost:8443"
        << "tarvo.localhost" << OptText("Just you and your agents");
}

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

void WorkspaceTargetTest::remappedForEnvironment() {
    const WorkspaceTarget org = WorkspaceTarget::org("tarvo.halvern.io", "Halvern", "halvern");
    TarvoConfig::developerMode().setValue(true);
    const WorkspaceTarget local = org.remappedForEnvironment();
    QCOMPARE(local.host, "tarvo.halvern.localhost");
    QCOMPARE(local.subtitle, OptText("tarvo.halvern.localhost"));
    TarvoConfig::developerMode().setValue(false);
    QCOMPARE(local.remappedForEnvironment().host, "tarvo.halvern.io");

    const WorkspaceTarget priv = WorkspaceTarget::privateSpace(QString("tarvo.localhost"));
    QCOMPARE(priv.remappedForEnvironment().host, "tarvo.work");
}
