/*
 * Checks that onboarding state survives a trip through a preference store, including defaults,
 * removed keys, write order and failures. init() gives each run a fresh temporary directory, and
 * the stores are opened on storePath() inside it, so nothing saved by one test or data row reaches
 * the next. Tests either save a state or write single keys, then load and compare, in whole
 * through compareStates() or by single fields. copyWithKeepsUnsetFields() works in memory and
 * needs no store.
 */
#include "platform/preferences/preference_store.h"
#include "test_workspace.h"
#include "ui/onboarding/onboarding_state.h"

#include <QDir>
#include <QSignalSpy>

using tarvo::OnboardingState;
using tarvo::WorkspaceKind;
using tarvo::WorkspaceTarget;
using tarvo::platform::PreferenceStore;
using Keys = OnboardingState::Keys;

// addColumn and QFETCH need this to carry a whole state in a data table.
Q_DECLARE_METATYPE(OnboardingState)

namespace {

// Compares a, the actual state, with e, the expected one. By default a failed QCOMPARE returns
// from this helper only: the test is marked failed, but its caller runs on.
void compareStates(const OnboardingState& a, const OnboardingState& e) {
    QCOMPARE(a.completedGoogleSignIn, e.completedGoogleSignIn);
    QCOMPARE(a.completedWorkspaceOpen, e.completedWorkspaceOpen);
    QCOMPARE(a.askedNotificationPermission, e.askedNotificationPermission);
    QCOMPARE(a.notificationPermissionGranted, e.notificationPermissionGranted);
    QCOMPARE(a.emailEscalations, e.emailEscalations);
    QCOMPARE(a.pushSoftMentions, e.pushSoftMentions);
    QCOMPARE(a.pushEscalations, e.pushEscalations);
    QCOMPARE(a.userEmail, e.userEmail);
    QCOMPARE(a.userId, e.userId);
    QCOMPARE(a.userName, e.userName);
    QCOMPARE(a.lastWorkspacePath, e.lastWorkspacePath);
    QCOMPARE(a.sessionHealthy, e.sessionHealthy);
    // A mismatch returns here, so if a has a workspace below, e has one too and both can be
    // dereferenced.
    QCOMPARE(a.selectedWorkspace.has_value(), e.selectedWorkspace.has_value());
    if (a.selectedWorkspace)
        compareTargets(*a.selectedWorkspace, *e.selectedWorkspace);
}

// Holds values away from the defaults, so a field that save or load forgets comes back as its
// default and fails the comparison. The two escalation flags are false here because they default
// to true. The workspace stays unset for the callers to fill in.
OnboardingState flipped() {
    OnboardingState s;
    s.completedGoogleSignIn = true;
    s.completedWorkspaceOpen = true;
    s.askedNotificationPermission = true;
    s.notificationPermissionGranted = true;
    s.emailEscalations = false;
    s.pushSoftMentions = true;
    s.pushEscalations = false;
    s.userEmail = QStringLiteral("ana@halvern.io");
    s.userId = QStringLiteral("u-42");
    s.userName = QStringLiteral("Ana Ström");
    // The query characters and the space must come back unchanged by the file format, as must the
    // accented letter in the name.
    s.lastWorkspacePath = QStringLiteral("/~ops?thread=7&x=a b");
    s.sessionHealthy = true;
    return s;
}

} // namespace

// QTest calls this before each test function and each data row. Replacing dir_ destroys the
// previous QTemporaryDir, which deletes its directory.
void OnboardingStateTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

// Nothing here creates the tarvo subdirectory, so a save that succeeds also shows that the missing
// parent directory gets made.
QString OnboardingStateTest::storePath() const {
    return dir_->filePath(QStringLiteral("tarvo/tarvo.conf"));
}

// A store whose file does not exist yet loads as a default state and is no failure;
// unreadableStoreFailsLoad() covers the opposite case.
void OnboardingStateTest::emptyStoreLoadsDefaults() {
    PreferenceStore store(storePath());
    const auto loaded = OnboardingState::load(store);
    QVERIFY(loaded);
    compareStates(*loaded, OnboardingState());
    // The comparison above would follow any change of the defaults, so these three are pinned by
    // value.
    QVERIFY(loaded->emailEscalations);
    QVERIFY(loaded->pushEscalations);
    QCOMPARE(loaded->lastWorkspacePath, QStringLiteral("/~general"));
}

void OnboardingStateTest::saveLoadRoundTrip_data() {
    QTest::addColumn<OnboardingState>("state");
    QTest::newRow("new state") << OnboardingState();
    QTest::newRow("every field changed, no workspace") << flipped();
    OnboardingState org = flipped();
    org.selectedWorkspace =
        WorkspaceTarget::org(QStringLiteral("acme.tarvo.work"), QStringLiteral("Acme & Co"),
                             QStringLiteral("acme"), QStringLiteral("/~ops"));
    QTest::newRow("organisation") << org;
    OnboardingState priv;
    priv.selectedWorkspace = WorkspaceTarget::privateSpace(QString(QStringLiteral("tarvo.work")));
    QTest::newRow("private") << priv;
    // Empty is not the same as absent: the path defaults to "/~general", so an empty one must be
    // stored and must not turn into the default on load. The same goes for the empty subtitle.
    OnboardingState empties = flipped();
    empties.lastWorkspacePath = QStringLiteral("");
    empties.selectedWorkspace = WorkspaceTarget::org(
        QStringLiteral("acme.tarvo.work"), QStringLiteral(""), QStringLiteral("acme"),
        QStringLiteral("/~general"), QString(QStringLiteral("")));
    QTest::newRow("empty texts stay empty") << empties;
}

void OnboardingStateTest::saveLoadRoundTrip() {
    QFETCH(OnboardingState, state);
    {
        // The first store is destroyed before the second is opened, so the loaded values can only
        // come from the file.
        PreferenceStore store(storePath());
        QVERIFY(state.save(store));
    }
    // A second store reads the file afresh, as the next launch would.
    PreferenceStore store(storePath());
    const auto loaded = OnboardingState::load(store);
    QVERIFY(loaded);
    // In the last row the name "" is saved with the id acme, so acme is expected back. QFETCH made
    // state a local copy, so changing it leaves the data row alone.
    if (state.selectedWorkspace && state.selectedWorkspace->name.isEmpty())
        state.selectedWorkspace->name = state.selectedWorkspace->id; // an empty name means the id
    compareStates(*loaded, state);
}

void OnboardingStateTest::workspaceDefaultsOnLoad_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("id");
    QTest::addColumn<WorkspaceKind>("loadedKind");
    QTest::addColumn<QString>("homePath");
    QTest::addColumn<std::optional<QString>>("slug");
    QTest::newRow("org") << "org"
                         << "acme" << WorkspaceKind::Org << "/~general"
                         << std::optional<QString>(QStringLiteral("acme"));
    QTest::newRow("private") << "private"
                             << "private" << WorkspaceKind::Private << "/me"
                             << std::optional<QString>();
    // The id private decides the kind, but the default home path still follows the stored kind:
    // org with private gives Private with "/~general", not "/me". WorkspaceTarget::fromPrefs() is
    // expected to give "/me" for the same pair, so the two defaults must not be merged without
    // care.
    QTest::newRow("org kind with private id")
        << "org"
        << "private" << WorkspaceKind::Private << "/~general" << std::optional<QString>();
}

// Writes only kind, id and host, so load has to fill in the name, home path, slug and subtitle by
// itself.
void OnboardingStateTest::workspaceDefaultsOnLoad() {
    QFETCH(QString, kind);
    QFETCH(QString, id);
    PreferenceStore store(storePath());
    store.setString(Keys::wsKind, kind);
    store.setString(Keys::wsId, id);
    store.setString(Keys::wsHost, QStringLiteral("Acme.Tarvo.Work"));
    const auto loaded = OnboardingState::load(store);
    QVERIFY(loaded && loaded->selectedWorkspace);
    const WorkspaceTarget& t = *loaded->selectedWorkspace;
    QTEST(t.kind, "loadedKind");
    QTEST(t.homePath, "homePath");
    QTEST(t.slug, "slug");
    QCOMPARE(t.host, QStringLiteral("Acme.Tarvo.Work")); // hosts come back as stored
    // The default name is the id. Both Private rows have the id private, hence the lower case,
    // where fromPrefs() without a stored name gives "Private".
    QCOMPARE(t.name, t.kind == WorkspaceKind::Private ? QString(QStringLiteral("private")) : id);
    QCOMPARE(t.subtitle, std::optional<QString>());
}

// Each row spoils one key in one way: missingKey is not written, emptyKey is written without text.
void OnboardingStateTest::incompleteWorkspaceIgnored_data() {
    QTest::addColumn<QString>("missingKey");
    QTest::addColumn<QString>("emptyKey");
    QTest::newRow("no kind") << Keys::wsKind << "";
    QTest::newRow("no id") << Keys::wsId << "";
    QTest::newRow("no host") << Keys::wsHost << "";
    QTest::newRow("empty host") << "" << Keys::wsHost;
    QTest::newRow("empty id") << "" << Keys::wsId;
}

// An incomplete workspace is dropped without failing the load: the email and the push flag stored
// beside it must still arrive.
void OnboardingStateTest::incompleteWorkspaceIgnored() {
    QFETCH(QString, missingKey);
    QFETCH(QString, emptyKey);
    PreferenceStore store(storePath());
    // The name is written in each row, yet it does not make up for a lost kind, id or host.
    for (const QString& key : {Keys::wsKind, Keys::wsId, Keys::wsHost, Keys::wsName}) {
        if (key != missingKey)
            store.setString(key, key == emptyKey ? QString() : QString(QStringLiteral("acme")));
    }
    store.setString(Keys::email, QStringLiteral("ana@halvern.io"));
    store.setBool(Keys::pushEsc, false);
    const auto loaded = OnboardingState::load(store);
    QVERIFY(loaded);
    QVERIFY(!loaded->selectedWorkspace);
    QCOMPARE(loaded->userEmail, QStringLiteral("ana@halvern.io"));
    QCOMPARE(loaded->pushEscalations, false);
}

// Saving a workspace without slug and subtitle over one that had them must delete the old keys, or
// the private space would be left with the slug and subtitle of acme in the store.
void OnboardingStateTest::saveRemovesStaleOptionalKeys() {
    PreferenceStore store(storePath());
    OnboardingState s;
    s.selectedWorkspace = WorkspaceTarget::org(QStringLiteral("acme.tarvo.work"),
                                               QStringLiteral("Acme"), QStringLiteral("acme"));
    QVERIFY(s.save(store));
    // org() takes the host as subtitle when none is given. Seeing it stored here makes its absence
    // further down proof of a removal.
    QCOMPARE(store.getString(Keys::wsSub), QStringLiteral("acme.tarvo.work"));

    s.selectedWorkspace = WorkspaceTarget::privateSpace(QString(QStringLiteral("tarvo.work")));
    // privateSpace() sets a subtitle of its own, so it has to be cleared by hand; the slug is
    // already unset.
    s.selectedWorkspace->subtitle.reset();
    QVERIFY(s.save(store));
    QVERIFY(!store.contains(Keys::wsSlug));
    QVERIFY(!store.contains(Keys::wsSub));
    const auto loaded = OnboardingState::load(store);
    QVERIFY(loaded && loaded->selectedWorkspace);
    QCOMPARE(loaded->selectedWorkspace->subtitle, std::optional<QString>());
    QCOMPARE(loaded->selectedWorkspace->id, QStringLiteral("private"));
}

// org() fills slug and subtitle as well, so the first save writes all seven workspace keys. A
// kind, id and host left behind by the second save would bring the old workspace back on the next
// load.
void OnboardingStateTest::saveWithoutWorkspaceRemovesAllKeys() {
    PreferenceStore store(storePath());
    OnboardingState s;
    s.selectedWorkspace = WorkspaceTarget::org(QStringLiteral("acme.tarvo.work"),
                                               QStringLiteral("Acme"), QStringLiteral("acme"));
    QVERIFY(s.save(store));
    s.selectedWorkspace.reset();
    QVERIFY(s.save(store));
    for (const QString& key : {Keys::wsKind, Keys::wsId, Keys::wsName, Keys::wsHost, Keys::wsHome,
                               Keys::wsSlug, Keys::wsSub})
        QVERIFY2(!store.contains(key), qPrintable(key));
}

void OnboardingStateTest::saveWritesInOrder() {
    PreferenceStore store(storePath());
    // The spy records only what is emitted after it connects, so it has to exist before the save.
    QSignalSpy spy(&store, &PreferenceStore::changed);
    OnboardingState s;
    s.selectedWorkspace = WorkspaceTarget::org(QStringLiteral("acme.tarvo.work"),
                                               QStringLiteral("Acme"), QStringLiteral("acme"));
    // Both keys still end the expected list: save removes them through the store, which emits
    // changed even though they were not stored before.
    s.selectedWorkspace->slug.reset();
    s.selectedWorkspace->subtitle.reset();
    QVERIFY(s.save(store));
    QStringList written;
    for (const auto& args : spy)
        written << args.at(0).toString();
    // Twelve plain keys come first, then the seven workspace keys. A new field in save needs its
    // key added here at the same place.
    const QStringList expected{
        Keys::google,   Keys::workspace, Keys::notifAsked, Keys::notifGranted, Keys::emailEsc,
        Keys::pushSoft, Keys::pushEsc,   Keys::email,      Keys::userId,       Keys::userName,
        Keys::lastPath, Keys::sessionOk, Keys::wsKind,     Keys::wsId,         Keys::wsName,
        Keys::wsHost,   Keys::wsHome,    Keys::wsSlug,     Keys::wsSub};
    QCOMPARE(written, expected);
    QVERIFY(!store.contains(Keys::wsSlug));
}

// A failed save must return false and emit no changed signal, so listeners do not hear of a value
// that was not stored.
void OnboardingStateTest::unwritableStoreFailsSave() {
    // A directory where the file should be: every write fails.
    QVERIFY(QDir().mkpath(storePath()));
    PreferenceStore store(storePath());
    QSignalSpy spy(&store, &PreferenceStore::changed);
    QVERIFY(!flipped().save(store));
    QCOMPARE(spy.count(), 0); // stops at the first failed write
}

// A path that exists but cannot be read gives no state at all, not the defaults, so a caller can
// tell it from a first start.
void OnboardingStateTest::unreadableStoreFailsLoad() {
    QVERIFY(QDir().mkpath(storePath()));
    PreferenceStore store(storePath());
    // Has to be registered before the load. The test also fails if a warning with exactly this
    // text does not come.
    QTest::ignoreMessage(
        QtWarningMsg, qPrintable(QStringLiteral("Onboarding state unreadable: ") + store.path()));
    QVERIFY(!OnboardingState::load(store));
}

// A field set in Changes replaces the old value, even with an empty text; an unset one leaves it
// alone.
void OnboardingStateTest::copyWithKeepsUnsetFields() {
    OnboardingState s = flipped();
    s.selectedWorkspace = WorkspaceTarget::org(QStringLiteral("acme.tarvo.work"),
                                               QStringLiteral("Acme"), QStringLiteral("acme"));

    const OnboardingState same = s.copyWith({});
    compareStates(same, s);

    OnboardingState::Changes c;
    // So copyWith() cannot clear a workspace; saveWithoutWorkspaceRemovesAllKeys() resets the
    // field directly for that.
    c.selectedWorkspace = std::nullopt; // none keeps the workspace
    c.userEmail = QStringLiteral("");
    c.pushEscalations = true;
    const OnboardingState changed = s.copyWith(c);
    OnboardingState expected = s;
    expected.userEmail = QStringLiteral("");
    expected.pushEscalations = true;
    compareStates(changed, expected);

    OnboardingState::Changes pick;
    pick.selectedWorkspace = WorkspaceTarget::privateSpace(QString(QStringLiteral("tarvo.work")));
    QCOMPARE(s.copyWith(pick).selectedWorkspace->id, QStringLiteral("private"));
    QCOMPARE(s.selectedWorkspace->id, QStringLiteral("acme")); // the original is untouched
}
