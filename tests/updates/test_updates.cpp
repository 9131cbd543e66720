// Release manifests, version comparison, and the update monitor and banner against a loopback
// HTTP server.

#include "config/tarvo_config.h"
#include "platform/preferences/preference_store.h"
#include "support/fake_timer_clock.h"
#include "support/loopback_http_server.h"
#include "support/recording_launcher.h"
#include "ui/update_banner.h"
#include "updates/app_update_monitor.h"
#include "updates/release_manifest.h"
#include "updates/update_banner_binding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <qcorotask.h>

using namespace tarvo;
using test::LoopbackHttpServer;

namespace {

// Holds the four arguments of one showWorkspaceAlert() call, so that a test can compare title,
// body, id and payload separately.
struct Alert {
    QString title;
    QString body;
    int id = 0;
    QString payload;
};

// Records the alerts raised; with no server (`serverUp` false) none is raised.
class RecordingNotifications : public NotificationService {
public:
    // Both arguments are kept as references. A test can therefore flip `serverUp` under a monitor
    // that already exists and read the alerts after the monitor took ownership of this object; the
    // referenced variables must outlive it.
    RecordingNotifications(QList<Alert>& alerts, const bool& serverUp)
        : alerts_(alerts)
        , serverUp_(serverUp) {}
    QCoro::Task<> initialize() override { co_return; }
    QCoro::Task<std::optional<QString>> consumeLaunchPayload() override { co_return std::nullopt; }
    QCoro::Task<bool> requestPermission() override { co_return true; }
    QCoro::Task<bool> syncPushToken(std::optional<QString>) override { co_return false; }
    QCoro::Task<> installPushHandlers(std::optional<QString>) override { co_return; }
    // The result tells the monitor whether the alert was shown. After false the monitor leaves its
    // notified-build preference unset, so a later check tries again.
    QCoro::Task<bool> showWorkspaceAlert(QString title, QString body, int id,
                                         QString payload) override {
        if (!serverUp_)
            co_return false;
        alerts_.append({title, body, id, payload});
        co_return true;
    }
    // Escalation alerts are refused and not recorded, so the counts taken from the alert list
    // cover workspace alerts only.
    QCoro::Task<bool> showEscalationAlert(QString, QString, int, QString) override {
        co_return false;
    }

private:
    QList<Alert>& alerts_;
    const bool& serverUp_;
};

// Builds a manifest body by plain text substitution. `extra` goes in unquoted right after the
// build, so it must start with a comma: version 9, build 1 and extra ,"pad":"a" give
// {"version":"9","build":1,"pad":"a"}. It is filled in last, so a percent sign in it is not taken
// for a place marker. The version is not escaped and must hold no quotes.
QByteArray manifestJson(const QString& version, qint64 build, const QString& extra = {}) {
    return QStringLiteral(R"({"version":"%1","build":%2%3})")
        .arg(version)
        .arg(build)
        .arg(extra)
        .toUtf8();
}

// A platform origin on loopback whose manifest the test sets; other paths are 404.
struct ManifestSite {
    // Starts as 404, so a site on which serve() was never called has no manifest. Declared before
    // the server because the server's handler reads it, and members are destroyed in reverse
    // order.
    LoopbackHttpServer::Response manifest{.status = 404};
    // The handler looks at `manifest` when a request arrives, so a test can change the answer
    // between two checks. It captures `this`, so the object must stay where it was built. The path
    // is matched by its beginning because the monitor adds a time query to it.
    LoopbackHttpServer server{[this](const LoopbackHttpServer::Request& r) {
        return r.path.startsWith("/downloads/manifest.json") ? manifest
                                                             : LoopbackHttpServer::Response{404};
    }};
    ManifestSite() { server.start(); }
    void serve(const QByteArray& body) { manifest = {.status = 200, .body = body}; }
    // The result has no trailing slash, so a path such as /downloads/x can be appended directly.
    QString origin() const { return server.url().toString().chopped(1); } // without the "/"
};

} // namespace

// The monitors are locals of the tests while the preferences, launcher, alert list and clock are
// members, so whatever a monitor points to outlives it. Slots with a `_data` partner run once for
// each row that partner adds.
class UpdatesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void compareVersions_data();
    void compareVersions();
    void newerReleases_data();
    void newerReleases();
    void manifests_data();
    void manifests();
    void hugeManifests();
    void oversizedManifestIsSkipped();

    void announcesANewerReleaseOnceAcrossRestarts();
    void laterHidesUntilANewReleaseOrTheFront();
    void aReleaseNotNewerClearsTheBanner();
    void absentManifestsGiveNothing_data();
    void absentManifestsGiveNothing();
    void failuresKeepWhatWasShown_data();
    void failuresKeepWhatWasShown();
    void checksNeverOverlap();
    void checksAgainEvery15Minutes();
    void installedBuildZeroShowsTheVersionAlone();
    void openInstaller_data();
    void openInstaller();
    void announcesOnceAServerShowsIt();
    void bannerFollowsTheMonitor();
    void bannerShowsTheManifestAsText();

private:
    // Builds a monitor for an installed 1.4.2 (40) unless told otherwise. The monitor gets raw
    // pointers to the preference store and the launcher, so it must be gone before `prefs_` is
    // replaced.
    std::unique_ptr<AppUpdateMonitor> monitor(ManifestSite& site, const Clock& clock,
                                              InstalledVersion installed = {QStringLiteral("1.4.2"),
                                                                            QStringLiteral("40")}) {
        AppUpdateMonitor::Options options;
        options.installed = [installed] { return installed; };
        // Captures the origin as text, not the site, so the monitor can still ask for the address
        // after a test has destroyed the site.
        options.baseUrl = [origin = site.origin()] { return origin; };
        // Short enough that a test with a hanging server ends quickly.
        options.manifestTimeoutMs = 400;
        return std::make_unique<AppUpdateMonitor>(
            prefs_.get(), &launcher_, std::make_unique<RecordingNotifications>(alerts_, serverUp_),
            clock, std::move(options));
    }

    QTemporaryDir dir_;
    std::unique_ptr<platform::PreferenceStore> prefs_;
    test::RecordingLauncher launcher_;
    QList<Alert> alerts_;
    // Not reset by init(), so a test that sets it to false has to set it back to true.
    bool serverUp_ = true;
    test::FakeTimerClock clock_;
};

// Qt Test calls this before each test function and each data row. The preference file is removed
// because the temporary directory is shared by the whole run, and a release remembered as
// announced by one test would silence the alert another one expects.
void UpdatesTest::init() {
    QFile::remove(dir_.filePath(QStringLiteral("tarvo.conf")));
    prefs_ =
        std::make_unique<platform::PreferenceStore>(dir_.filePath(QStringLiteral("tarvo.conf")));
    launcher_.launched.clear();
    alerts_.clear();
}

void UpdatesTest::compareVersions_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");
    QTest::newRow("equal") << "1.4.2"
                           << "1.4.2" << 0;
    QTest::newRow("missing parts are 0") << "1.2"
                                         << "1.2.0" << 0;
    // As text "1.10" would sort below "1.9"; as numbers the second part is 10 against 9.
    QTest::newRow("numeric, not text") << "1.10"
                                       << "1.9" << 1;
    QTest::newRow("smaller") << "1.9"
                             << "1.10" << -1;
    QTest::newRow("pre-release ignored") << "2.0.0-rc1"
                                         << "2.0.0" << 0;
    // The suffix must be cut off before the text is split at the dots, or "beta.3+77" would add a
    // part of its own.
    QTest::newRow("build suffix ignored") << "1.4.2-beta.3+77"
                                          << "1.4.2" << 0;
    // "v2" is not a number and counts 0, so v2.1 compares as 0.1; the leading letter is not
    // stripped.
    QTest::newRow("non-numbers count 0") << "v2.1"
                                         << "0.1" << 0;
    QTest::newRow("empty is 0") << ""
                                << "0" << 0;
    QTest::newRow("empty below 0.0.1") << ""
                                       << "0.0.1" << -1;
    QTest::newRow("blanks trimmed") << " 1 . 5 "
                                    << "1.5" << 0;
    // The value is about 1e20, past the largest signed 64-bit number of about 9.2e18. It counts 0
    // like other unreadable parts instead of winning against every real version.
    QTest::newRow("overflowing piece is 0") << "99999999999999999999"
                                            << "0" << 0;
}

void UpdatesTest::compareVersions() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    QCOMPARE(compareVersion(a, b), expected);
    // Swapping the arguments must flip the sign. For the rows that expect 0 this checks equality
    // in both directions.
    QCOMPARE(compareVersion(b, a), -expected);
}

void UpdatesTest::newerReleases_data() {
    QTest::addColumn<QString>("localVersion");
    QTest::addColumn<qint64>("localBuild");
    QTest::addColumn<QString>("remoteVersion");
    QTest::addColumn<qint64>("remoteBuild");
    QTest::addColumn<bool>("newer");
    QTest::newRow("higher build") << "1.4.2" << qint64(40) << "1.4.2" << qint64(41) << true;
    QTest::newRow("same build") << "1.4.2" << qint64(40) << "1.4.2" << qint64(40) << false;
    // The version decides first and the build only breaks ties: build 99 of 1.4.1 does not beat
    // build 40 of 1.4.2, and in the next row 1.5 wins with build 1.
    QTest::newRow("lower version, higher build")
        << "1.4.2" << qint64(40) << "1.4.1" << qint64(99) << false;
    QTest::newRow("higher version, lower build")
        << "1.4.2" << qint64(40) << "1.5" << qint64(1) << true;
    QTest::newRow("1.4 is 1.4.0") << "1.4" << qint64(7) << "1.4.0" << qint64(7) << false;
    // The difference of these builds does not fit in 64 bits. A comparison by subtraction would
    // overflow here, so the builds have to be compared directly.
    QTest::newRow("extreme builds") << "1" << std::numeric_limits<qint64>::min() << "1"
                                    << std::numeric_limits<qint64>::max() << true;
}

void UpdatesTest::newerReleases() {
    QFETCH(QString, localVersion);
    QFETCH(qint64, localBuild);
    QFETCH(QString, remoteVersion);
    QFETCH(qint64, remoteBuild);
    QFETCH(bool, newer);
    QCOMPARE(remoteIsNewer(localVersion, localBuild, remoteVersion, remoteBuild), newer);
    // The same pair seen from the other side.
    QCOMPARE(compareRelease(remoteVersion, remoteBuild, localVersion, localBuild) < 0, newer);
}

// In rows marked invalid the last three columns are only fillers, since manifests() returns before
// it reads them.
void UpdatesTest::manifests_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("version");
    QTest::addColumn<qint64>("build");
    QTest::addColumn<QString>("url"); // empty: none
    QTest::addColumn<QString>("label");
    // Bare members without outer braces, so that rows can join them with a comma into one manifest
    // object.
    const QByteArray pkg = R"("macos":{"artifacts":{"pkg":{"url":"https://x/a.pkg"}}})";
    const QByteArray deb = R"("linux":{"artifacts":{"deb":{"url":"https://x/a.deb"}}})";
    QTest::newRow("texts") << QByteArray(R"({"version":" 1.4.2 ","build":" 37 "})") << true
                           << "1.4.2" << qint64(37) << ""
                           << "1.4.2 (37)";
    QTest::newRow("numeric version")
        << QByteArray(R"({"version":2,"build":3})") << true << "2" << qint64(3) << ""
        << "2 (3)";
    // Build 0 is a valid build, but the label leaves it out: "1.0", not "1.0 (0)".
    QTest::newRow("build 0 label")
        << QByteArray(R"({"version":"1.0","build":0})") << true << "1.0" << qint64(0) << ""
        << "1.0";
    QTest::newRow("unknown members, unused ones")
        << QByteArray(R"({"version":"1","build":2,"hosts":{"download":1},"released_at":[],"x":{}})")
        << true << "1" << qint64(2) << ""
        << "1 (2)";
    QTest::newRow("macos package") << QByteArray("{\"version\":\"1\",\"build\":2," + pkg + "}")
                                   << true << "1" << qint64(2) << "https://x/a.pkg"
                                   << "1 (2)";
    // The Linux package wins although the macOS one stands earlier in the text, so the choice does
    // not follow member order.
    QTest::newRow("linux package first")
        << QByteArray("{\"version\":\"1\",\"build\":2," + pkg + "," + deb + "}") << true << "1"
        << qint64(2) << "https://x/a.deb"
        << "1 (2)";
    // A `linux` member alone is not enough: without a `deb` entry the search goes on to the macOS
    // package.
    QTest::newRow("linux without deb falls back")
        << QByteArray("{\"version\":\"1\",\"build\":2," + pkg +
                      R"(,"linux":{"artifacts":{"rpm":{}}}})")
        << true << "1" << qint64(2) << "https://x/a.pkg"
        << "1 (2)";
    // A member of the wrong type costs only the package URL; the version and build still make a
    // valid manifest.
    QTest::newRow("macos a list") << QByteArray(R"({"version":"1","build":2,"macos":[]})") << true
                                  << "1" << qint64(2) << ""
                                  << "1 (2)";
    QTest::newRow("null url")
        << QByteArray(R"({"version":"1","build":2,"linux":{"artifacts":{"deb":{"url":null}}}})")
        << true << "1" << qint64(2) << ""
        << "1 (2)";
    // Parsing turns the number into text and does not judge it. Whether a URL may be opened is
    // decided later, in the monitor's openInstaller().
    QTest::newRow("numeric url")
        << QByteArray(R"({"version":"1","build":2,"linux":{"artifacts":{"deb":{"url":5}}}})")
        << true << "1" << qint64(2) << "5"
        << "1 (2)";
    QTest::newRow("blank version")
        << QByteArray(R"({"version":"   ","build":2})") << false << "" << qint64(0) << ""
        << "";
    QTest::newRow("null version") << QByteArray(R"({"version":null,"build":2})") << false << ""
                                  << qint64(0) << ""
                                  << "";
    QTest::newRow("no build") << QByteArray(R"({"version":"1"})") << false << "" << qint64(0) << ""
                              << "";
    // A fraction is refused, not cut down to 12.
    QTest::newRow("fraction build")
        << QByteArray(R"({"version":"1","build":12.5})") << false << "" << qint64(0) << ""
        << "";
    QTest::newRow("text build not a number")
        << QByteArray(R"({"version":"1","build":"12a"})") << false << "" << qint64(0) << ""
        << "";
    QTest::newRow("build past 64 bits")
        << QByteArray(R"({"version":"1","build":99999999999999999999})") << false << "" << qint64(0)
        << ""
        << "";
    // 1e400 is beyond the range of a double, which ends near 1.8e308. The document must still
    // decode, since manifests() requires that of every row; only the manifest is refused.
    QTest::newRow("build 1e400") << QByteArray(R"({"version":"1","build":1e400})") << false << ""
                                 << qint64(0) << ""
                                 << "";
    QTest::newRow("build text 1e400")
        << QByteArray(R"({"version":"1","build":"1e400"})") << false << "" << qint64(0) << ""
        << "";
    QTest::newRow("array") << QByteArray(R"([{"version":"1","build":2}])") << false << ""
                           << qint64(0) << ""
                           << "";
    QTest::newRow("scalar") << QByteArray("7") << false << "" << qint64(0) << ""
                            << "";
}

void UpdatesTest::manifests() {
    QFETCH(QByteArray, json);
    QFETCH(bool, valid);
    const auto decoded = decodeManifestJson(json);
    // Decoding succeeds even for the invalid rows, and the refusal comes from
    // parseReleaseManifest(). The monitor depends on the difference: text that does not decode is
    // a failed check that keeps the current offer, while JSON without a usable manifest withdraws
    // it.
    QVERIFY(decoded);
    const auto m = parseReleaseManifest(*decoded);
    QCOMPARE(m.has_value(), valid);
    if (!valid)
        return;
    QTEST(m->version, "version");
    QTEST(m->build, "build");
    QTEST(m->url.value_or(QString()), "url");
    QTEST(m->label(), "label");
}

void UpdatesTest::hugeManifests() {
    // 10 MB of an unknown member still makes a manifest; 10 MB that is not JSON is none.
    const QByteArray padding(10 * 1024 * 1024, 'a');
    const auto big =
        decodeManifestJson(QByteArray(R"({"version":"3","build":1,"pad":")" + padding + "\"}"));
    QVERIFY(big);
    QCOMPARE(parseReleaseManifest(*big)->label(), QStringLiteral("3 (1)"));
    QVERIFY(!decodeManifestJson(QByteArray("{\"version\":" + padding)));
    // Many out-of-range numbers: given up on after a bounded number of passes.
    QByteArray many = "[";
    for (int i = 0; i < 1000; ++i)
        many += "1e400,";
    many += "1]";
    // A single out-of-range number is tolerated by the decoder, as the 1e400 row shows; a thousand
    // of them make the whole text undecodable.
    QVERIFY(!decodeManifestJson(many));
}

void UpdatesTest::oversizedManifestIsSkipped() {
    // A valid manifest padded past 64 KiB is not read: the check is skipped, nothing offered.
    ManifestSite site;
    // The padding alone is as long as the limit, so the JSON around it takes the body past it.
    const QByteArray padding(AppUpdateMonitor::manifestLimit, 'a');
    site.serve(manifestJson(QStringLiteral("9"), 1,
                            QStringLiteral(R"(,"pad":")") + QString::fromLatin1(padding) + u'"'));
    auto m = monitor(site, clock_);
    // Besides keeping the log quiet, this fails the test if the warning does not come. It must be
    // set before the check that logs it.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Update check skipped: .*larger")));
    QCoro::waitFor(m->check());
    QVERIFY(!m->available());
    // The flag must be cleared on this path too, because a check that finds it set returns without
    // asking the server.
    QVERIFY(!m->isChecking());
    // A manifest of the usual size is read again.
    site.serve(manifestJson(QStringLiteral("9"), 1));
    QCoro::waitFor(m->check());
    QVERIFY(m->available());
}

void UpdatesTest::announcesANewerReleaseOnceAcrossRestarts() {
    ManifestSite site;
    site.serve(manifestJson(QStringLiteral("1.4.2"), 41));
    auto first = monitor(site, clock_);
    // Connected before the first check, so the signal that announces the release is counted.
    QSignalSpy changed(first.get(), &AppUpdateMonitor::changed);
    QCoro::waitFor(first->check());
    QCOMPARE(first->bannerText(),
             QStringLiteral("TARVO 1.4.2 (41) is ready. You are on 1.4.2 (40)."));
    QVERIFY(changed.count() >= 1);
    QCOMPARE(alerts_.size(), 1);
    QCOMPARE(alerts_[0].id, 19);
    QCOMPARE(alerts_[0].title, QStringLiteral("TARVO 1.4.2 (41) is ready"));
    QCOMPARE(alerts_[0].body,
             QStringLiteral("You are on 1.4.2 (40). Install the update to stay current."));
    QCOMPARE(alerts_[0].payload, QStringLiteral("tarvo://update"));
    // The stored text joins version and build, so a change in either one makes a release that has
    // not been announced yet.
    QCOMPARE(prefs_->getString(AppUpdateMonitor::notifiedBuildKey), QStringLiteral("1.4.2+41"));
    // The manifest asked for carries the time, so no cache answers for the site.
    QVERIFY(site.server.requests.last().path.startsWith(QByteArray(
        "/downloads/manifest.json?t=" + QByteArray::number(clock_.now().toMSecsSinceEpoch()))));

    // The same release is offered a second time; the stored "1.4.2+41" keeps the alert count at 1.
    QCoro::waitFor(first->check());
    QCOMPARE(alerts_.size(), 1);

    // A restart: a new monitor on the same preference file shows the banner, raises nothing.
    first.reset();
    // A fresh store on the same path has to read the file, which shows that the announced release
    // was written to disk. The old monitor is destroyed first because it points to the old store.
    prefs_ =
        std::make_unique<platform::PreferenceStore>(dir_.filePath(QStringLiteral("tarvo.conf")));
    auto second = monitor(site, clock_);
    QCoro::waitFor(second->check());
    // The banner does not depend on the stored build: it is back after a restart while the alert
    // is not repeated.
    QVERIFY(second->bannerText());
    QCOMPARE(alerts_.size(), 1);

    // A newer build is announced again.
    site.serve(manifestJson(QStringLiteral("1.4.2"), 42));
    QCoro::waitFor(second->check());
    QCOMPARE(alerts_.size(), 2);
}

void UpdatesTest::announcesOnceAServerShowsIt() {
    ManifestSite site;
    site.serve(manifestJson(QStringLiteral("1.4.2"), 41));
    auto m = monitor(site, clock_);
    // No notification server at the check: nothing shown, so nothing counts as announced.
    serverUp_ = false;
    QCoro::waitFor(m->check());
    QVERIFY(m->bannerText());
    QVERIFY(alerts_.isEmpty());
    // Storing the build before knowing that the alert was shown would lose the announcement for
    // good.
    QVERIFY(!prefs_->getString(AppUpdateMonitor::notifiedBuildKey));
    // The server is back: the next check announces, once.
    serverUp_ = true;
    QCoro::waitFor(m->check());
    QCOMPARE(alerts_.size(), 1);
    QCOMPARE(prefs_->getString(AppUpdateMonitor::notifiedBuildKey), QStringLiteral("1.4.2+41"));
    QCoro::waitFor(m->check());
    QCOMPARE(alerts_.size(), 1);
}

void UpdatesTest::laterHidesUntilANewReleaseOrTheFront() {
    ManifestSite site;
    site.serve(manifestJson(QStringLiteral("1.4.2"), 41));
    auto m = monitor(site, clock_);
    QCoro::waitFor(m->check());
    m->later();
    QVERIFY(m->dismissed());
    QVERIFY(!m->bannerText());
    // Finding the same release again must not undo the dismissal.
    QCoro::waitFor(m->check());
    QVERIFY(!m->bannerText());

    site.serve(manifestJson(QStringLiteral("1.4.2"), 42));
    QCoro::waitFor(m->check());
    // The dismissal belonged to build 41, so build 42 shows the banner without any further call.
    QCOMPARE(m->bannerText(), QStringLiteral("TARVO 1.4.2 (42) is ready. You are on 1.4.2 (40)."));

    m->later();
    // Leaving the front does not lift the dismissal; only becoming active does.
    m->onApplicationStateChanged(Qt::ApplicationInactive);
    QVERIFY(!m->bannerText());
    m->onApplicationStateChanged(Qt::ApplicationActive);
    // The banner is back as soon as the call returns, before any answer from the server.
    QVERIFY(m->bannerText());
    // Becoming active also starts a check that nobody awaits. It is given time to end before the
    // monitor and the site go out of scope.
    QTRY_VERIFY(!m->isChecking());
}

void UpdatesTest::aReleaseNotNewerClearsTheBanner() {
    ManifestSite site;
    site.serve(manifestJson(QStringLiteral("1.4.2"), 41));
    auto m = monitor(site, clock_);
    QCoro::waitFor(m->check());
    QVERIFY(m->available());
    // Created after the first check, so only the signals of the clearing check are counted, and
    // exactly one is expected.
    QSignalSpy changed(m.get(), &AppUpdateMonitor::changed);
    site.serve(manifestJson(QStringLiteral("1.4.2"), 40));
    QCoro::waitFor(m->check());
    QVERIFY(!m->available());
    QVERIFY(!m->bannerText());
    QCOMPARE(changed.count(), 1);
}

void UpdatesTest::absentManifestsGiveNothing_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("304") << 304 << QByteArray();
    QTest::newRow("404") << 404 << QByteArray("no manifest here");
    // The last two rows are JSON that decodes but makes no manifest. They count as absent, unlike
    // the "not JSON" row of failuresKeepWhatWasShown().
    QTest::newRow("200 with an array") << 200 << QByteArray(R"([{"version":"9","build":9}])");
    QTest::newRow("200 with build 1e400") << 200 << QByteArray(R"({"version":"9","build":1e400})");
}

void UpdatesTest::absentManifestsGiveNothing() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    // Turns a matching warning anywhere in this test into a failure, which proves that an absent
    // manifest is not logged as a skipped check.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Update check skipped")));
    ManifestSite site;
    site.serve(manifestJson(QStringLiteral("1.4.2"), 41));
    auto m = monitor(site, clock_);
    QCoro::waitFor(m->check());
    // Something must be on offer first, or its removal below would prove nothing.
    QVERIFY(m->available());
    // An absent manifest is no update: what was offered goes away, without a diagnostic line.
    site.manifest = {.status = status, .body = body};
    QCoro::waitFor(m->check());
    QVERIFY(!m->available());
    QVERIFY(!m->bannerText());
}

void UpdatesTest::failuresKeepWhatWasShown_data() {
    QTest::addColumn<QString>("failure");
    QTest::newRow("time-out") << "timeout";
    QTest::newRow("not JSON") << "notJson";
    QTest::newRow("nobody listening") << "closed";
}

void UpdatesTest::failuresKeepWhatWasShown() {
    QFETCH(QString, failure);
    // Held by pointer so that the "closed" row can destroy the server in the middle of the test
    // while the monitor lives on.
    auto site = std::make_unique<ManifestSite>();
    site->serve(manifestJson(QStringLiteral("1.4.2"), 41));
    auto m = monitor(*site, clock_);
    QCoro::waitFor(m->check());
    QVERIFY(m->available());

    if (failure == u"timeout")
        site->manifest = {.hang = true};
    else if (failure == u"notJson")
        site->serve("<html>maintenance</html>");
    else
        site.reset(); // its connections go with it
    // The pattern asks for a reason after the colon and then a second line that starts with four
    // spaces and "at".
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Update check skipped: .+\\n    at ")));
    QCoro::waitFor(m->check());
    // A failed check says nothing about the release, so the earlier offer stays, in contrast to
    // the absent manifests above.
    QVERIFY(m->available());
    QVERIFY(m->bannerText());
    QVERIFY(!m->isChecking());
}

void UpdatesTest::checksNeverOverlap() {
    ManifestSite site;
    site.manifest = {.hang = true};
    auto m = monitor(site, clock_);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Update check skipped")));
    // The coroutine runs up to its first wait before the call returns, so the check is already
    // under way on the next line.
    auto running = m->check();
    QVERIFY(m->isChecking());
    QCoro::waitFor(m->check()); // returns at once
    // Becoming active normally starts a check; here it must notice the one in progress.
    m->onApplicationStateChanged(Qt::ApplicationActive);
    // The server never answers, so this ends through the 400 ms time-out, which logs the warning
    // allowed above.
    QCoro::waitFor(std::move(running));
    // Three attempts, one request: the other two left without reaching the server.
    QCOMPARE(site.server.requests.size(), 1);
}

void UpdatesTest::checksAgainEvery15Minutes() {
    ManifestSite site;
    site.serve(manifestJson(QStringLiteral("1.4.2"), 40));
    auto m = monitor(site, clock_);
    // start() makes the first check itself and sets the repeating timer.
    QCoro::waitFor(m->start());
    QCOMPARE(site.server.requests.size(), 1);
    // 900 * 1000 ms is 15 minutes. The clock stops one millisecond short, so no second request may
    // be seen, and the next run(1) reaches the mark exactly.
    clock_.run(900 * 1000 - 1);
    QCOMPARE(site.server.requests.size(), 1);
    site.serve(manifestJson(QStringLiteral("1.4.3"), 1));
    clock_.run(1);
    // The clock is simulated but the request goes over a real socket, and nobody awaits a check
    // started by the timer, so the result is polled.
    QTRY_VERIFY(m->available());
    QCOMPARE(site.server.requests.size(), 2);
    // A second start adds no second timer.
    QCoro::waitFor(m->start());
    // One request per period depends on this: with a second timer every period would start two
    // checks.
    QCOMPARE(clock_.activeTimers(), 1);
    m->dispose();
    QCOMPARE(clock_.activeTimers(), 0);
}

void UpdatesTest::installedBuildZeroShowsTheVersionAlone() {
    ManifestSite site;
    site.serve(manifestJson(QStringLiteral("1.5.0"), 0));
    // The build is passed as text, as the installed version reports it. "0" is read as a number
    // and drops out of the label just as a manifest build of 0 does.
    auto m = monitor(site, clock_, {QStringLiteral("1.4.2"), QStringLiteral("0")});
    QCoro::waitFor(m->check());
    QCOMPARE(m->currentLabel(), QStringLiteral("1.4.2"));
    QCOMPARE(m->bannerText(), QStringLiteral("TARVO 1.5.0 is ready. You are on 1.4.2."));
    // A build number that is not a number keeps the one known.
    auto other = monitor(site, clock_, {QString(), QStringLiteral("x")});
    QCoro::waitFor(other->check());
    // The empty version is passed over as well, and a label without brackets means that the build
    // in force is 0.
    QCOMPARE(other->currentLabel(), QStringLiteral("1.4.2"));
}

// A null package leaves the site without a manifest, and "-" serves a manifest that names no
// package. Any other text is served as the package URL.
void UpdatesTest::openInstaller_data() {
    QTest::addColumn<QString>("package"); // "HOST" stands for the product site's host
    QTest::addColumn<QString>("opened");  // relative to the site's origin when it starts with /
    const QString fallback = QStringLiteral("/downloads/TARVO-linux-amd64.deb");
    QTest::newRow("nothing available") << QString() << fallback;
    QTest::newRow("no package: the fallback") << "-" << fallback;
    QTest::newRow("https on the product's host") << "https://HOST/downloads/t.deb"
                                                 << "https://HOST/downloads/t.deb";
    // The manifest may name the package, never send the user elsewhere.
    QTest::newRow("another host") << "https://downloads.example/t.deb" << fallback;
    // The host is right but the scheme is not; both conditions have to hold.
    QTest::newRow("plain http") << "http://HOST/downloads/t.deb" << fallback;
    QTest::newRow("http elsewhere") << "http://evil.example/t.deb" << fallback;
    QTest::newRow("mail with an attachment")
        << "mailto:x@evil.example?attach=/home/u/.ssh/id_rsa" << fallback;
    // This host begins with the product's host, so the comparison must cover the whole name and
    // not just its beginning.
    QTest::newRow("look-alike host") << "https://HOST.evil.example/t.deb" << fallback;
    // Scheme and host both match here, and the user name and password alone are enough to refuse
    // the URL.
    QTest::newRow("credentials in the URL") << "https://u:p@HOST/t.deb" << fallback;
    QTest::newRow("a package URL that does not parse") << "http://[bad" << fallback;
}

void UpdatesTest::openInstaller() {
    QFETCH(QString, package);
    QFETCH(QString, opened);
    ManifestSite site;
    // The monitor's base URL points to the test server, so that server's host plays the part of
    // the product's host.
    const QString host = site.server.url().host();
    package.replace(QStringLiteral("HOST"), host);
    opened.replace(QStringLiteral("HOST"), host);
    // The URL is turned into a JSON string by writing an array that holds only it and cutting off
    // the brackets: ["a"] becomes "a", quotes and escapes included. That lets a row hold any
    // characters without breaking the manifest.
    if (package == u"-")
        site.serve(manifestJson(QStringLiteral("9"), 1));
    else if (!package.isEmpty())
        site.serve(manifestJson(
            QStringLiteral("9"), 1,
            QStringLiteral(R"(,"linux":{"artifacts":{"deb":{"url":%1}}})")
                .arg(QString::fromUtf8(
                         QJsonDocument(QJsonArray{package}).toJson(QJsonDocument::Compact))
                         .mid(1)
                         .chopped(1))));
    auto m = monitor(site, clock_);
    QCoro::waitFor(m->check());
    // A refused package URL does not withdraw the release; the update is still offered and only
    // the link is replaced.
    QCOMPARE(m->available().has_value(), !package.isEmpty());
    m->openInstaller();
    // Each row must open exactly one URL, so a refusal leads to the fallback and not to silence.
    QCOMPARE(launcher_.launched.size(), 1);
    QCOMPARE(launcher_.launched[0].toString(),
             opened.startsWith(u'/') ? site.origin() + opened : opened);
}

void UpdatesTest::bannerFollowsTheMonitor() {
    ManifestSite site;
    auto m = monitor(site, clock_);
    QWidget host;
    UpdateBanner* banner = createUpdateBanner(m.get(), nullptr, &host);
    // A child counts as visible only when its parents are shown too. Without this the hidden check
    // below would pass for the wrong reason and the later visible check would fail.
    host.show();
    QVERIFY(!banner->isVisible());

    site.serve(manifestJson(QStringLiteral("2.0"), 3));
    QCoro::waitFor(m->check());
    // No call is made on the banner; the binding alone carries the monitor's change over to it.
    QVERIFY(banner->isVisible());
    QCOMPARE(banner->message(), QStringLiteral("TARVO 2.0 (3) is ready. You are on 1.4.2 (40)."));

    auto* update = banner->findChild<QPushButton*>(QStringLiteral("tarvo.updateBanner.update"));
    auto* later = banner->findChild<QPushButton*>(QStringLiteral("tarvo.updateBanner.later"));
    QCOMPARE(update->text(), QStringLiteral("Update"));
    QCOMPARE(later->text(), QStringLiteral("Later"));
    // click() runs the connected slots before it returns, so the launch can be counted at once.
    update->click();
    QCOMPARE(launcher_.launched.size(), 1);
    later->click();
    // The button reaches the monitor's dismissal, which comes back to the banner as a change and
    // hides it.
    QVERIFY(!banner->isVisible());
}

void UpdatesTest::bannerShowsTheManifestAsText() {
    // The version is the manifest's: a headline or a reversed line in it stays text.
    ManifestSite site;
    // U+202E is the right-to-left override, which would make the text after it read backwards. The
    // first part, 9, is above 1, so the release counts as newer in spite of the odd rest.
    const QString version = QStringLiteral("9.<h1>Big</h1>") + QChar(0x202E) + QStringLiteral("x");
    // Built as a JSON object instead of with manifestJson(), which does not escape the version.
    QJsonObject manifest{{QStringLiteral("version"), version}, {QStringLiteral("build"), 99}};
    site.serve(QJsonDocument(manifest).toJson());
    auto m = monitor(site, clock_);
    QWidget host;
    UpdateBanner* banner = createUpdateBanner(m.get(), nullptr, &host);
    QCoro::waitFor(m->check());
    QVERIFY(m->available());
    auto* text = banner->findChild<QLabel*>(QStringLiteral("tarvo.updateBanner.text"));
    // With automatic format detection a label could take the tags for rich text and draw a
    // headline.
    QCOMPARE(text->textFormat(), Qt::PlainText);
    // The tags stay visible as typed, while the override character is dropped from the text.
    QCOMPARE(text->text(),
             QStringLiteral("TARVO 9.<h1>Big</h1>x (99) is ready. You are on 1.4.2 (40)."));
}

// Supplies main() with the application object that the widget tests need. The included moc file is
// necessary because a Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(UpdatesTest)
#include "test_updates.moc"
