/*
 * Checks how the configuration derives its URLs, host names and navigation rules from developer
 * mode, and how the preference store keeps values on disk. The mode is state shared by the whole
 * process: tests switch it through setMode, and cleanup switches it off again after each test
 * function and each data row. Most tests are tables of inputs and expected answers, many with the
 * mode as a column that must be applied before the call under test. The later ones write real
 * preference files in temporary directories and open a second store on the same path to see what
 * reached the disk.
 */
#include "config/tarvo_config.h"
#include "platform/preferences/preference_store.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using tarvo::TarvoConfig;
using tarvo::platform::PreferenceStore;

class ConfigTest : public QObject {
    Q_OBJECT

    void setMode(bool on) { TarvoConfig::developerMode().setValue(on); }

private Q_SLOTS:
    // Qt Test calls this after a failed test too, so a row that stops early cannot leave developer
    // mode on for the next one.
    void cleanup() { setMode(false); }

    void origins_data() {
        QTest::addColumn<bool>("developer");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("api");
        QTest::addColumn<QString>("workspace");
        QTest::newRow("production") << false << "https://tarvo.work"
                                    << "https://api.tarvo.work"
                                    << "https://tarvo.halvern.io";
        // The developer names are the production ones with the last label replaced by localhost:
        // api.tarvo.work becomes api.tarvo.localhost.
        QTest::newRow("developer") << true << "https://tarvo.localhost"
                                   << "https://api.tarvo.localhost"
                                   << "https://tarvo.halvern.localhost";
    }
    void origins() {
        QFETCH(bool, developer);
        // Has to come before the getters, since their answers depend on the mode at the time of
        // the call.
        setMode(developer);
        QTEST(TarvoConfig::baseUrl(), "base");
        QTEST(TarvoConfig::apiBaseUrl(), "api");
        QTEST(TarvoConfig::workspaceUrl(), "workspace");
        QFETCH(QString, base);
        QCOMPARE(TarvoConfig::morvenaSettingsUrl(),
                 base + QStringLiteral("/console/settings?section=morvena"));
        // The callback path is a query value, so its slashes are percent-encoded; QUrl keeps %2F
        // that way when it turns the address into text.
        QCOMPARE(TarvoConfig::systemBrowserLoginUri().toString(),
                 base +
                     QStringLiteral("/login?native=1&callbackUrl=%2Fapi%2Fauth%2Fnative-complete"));
        // The path is given without a leading slash and gets one when it is joined to the origin.
        QCOMPARE(TarvoConfig::entryUri(QStringLiteral("inbox")).toString(),
                 base + QStringLiteral("/inbox"));
    }

    void resolveOnOrigin_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        const QString o = QStringLiteral("https://tarvo.halvern.io");
        // Empty, blank-padded and plain slash paths all end at the root of the origin.
        QTest::newRow("empty") << QStringLiteral("") << o + QStringLiteral("/");
        QTest::newRow("slash with blanks") << QStringLiteral("  /  ") << o + QStringLiteral("/");
        QTest::newRow("slash") << QStringLiteral("/") << o + QStringLiteral("/");
        // A relative path is joined at the root, and its query and fragment stay apart: they are
        // not escaped into the path.
        QTest::newRow("relative with query and fragment")
            << QStringLiteral("inbox?x=1#top") << o + QStringLiteral("/inbox?x=1#top");
        QTest::newRow("channel") << QStringLiteral("/~ops?y=2") << o + QStringLiteral("/~ops?y=2");
        // As a URL reference, two leading slashes would name a new host. Such input is replaced by
        // the /~general page of the given origin.
        QTest::newRow("double slash")
            << QStringLiteral("//evil.example/x") << o + QStringLiteral("/~general");
        QTest::newRow("absolute url")
            << QStringLiteral("https://evil.example/x") << o + QStringLiteral("/~general");
        // A scheme with no slashes after it is caught as well, so it does not end up as a relative
        // path.
        QTest::newRow("javascript")
            << QStringLiteral("javascript:alert(1)") << o + QStringLiteral("/~general");
    }
    void resolveOnOrigin() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        const QUrl url =
            TarvoConfig::resolveOnOrigin(QStringLiteral("https://tarvo.halvern.io"), path);
        QCOMPARE(url.toString(), expected);
        // Checked apart from the full text because it is the rule behind every row: whatever the
        // path says, the host stays that of the origin.
        QCOMPARE(url.host(), QStringLiteral("tarvo.halvern.io"));
    }

    void versionAndUserAgent() {
        // Version and build number are static values for the whole process, so they are kept here
        // and put back at the end.
        const QString version = TarvoConfig::appVersion();
        const qint64 build = TarvoConfig::buildNumber();
        TarvoConfig::setAppVersion(QStringLiteral("1.4.2"));
        // A build number of 0 means there is none to show, so the version stands without brackets.
        TarvoConfig::setBuildNumber(0);
        QCOMPARE(TarvoConfig::versionWithBuild(), QStringLiteral("1.4.2"));
        TarvoConfig::setBuildNumber(12);
        QCOMPARE(TarvoConfig::versionWithBuild(), QStringLiteral("1.4.2 (12)"));
        // The user agent carries the bare version: the build is 12 at this point, yet no "(12)"
        // may appear.
        QVERIFY(TarvoConfig::webViewUserAgent().endsWith(
            QStringLiteral(" Safari/605.1.15 TarvoNative/1.4.2")));
        TarvoConfig::setAppVersion(version);
        TarvoConfig::setBuildNumber(build);
    }

    void hostMap_data() {
        QTest::addColumn<QString>("production");
        QTest::addColumn<QString>("local");
        QTest::newRow("apex") << "tarvo.work"
                              << "tarvo.localhost";
        QTest::newRow("api") << "api.tarvo.work"
                             << "api.tarvo.localhost";
        QTest::newRow("realtime") << "realtime.tarvo.work"
                                  << "realtime.tarvo.localhost";
        // The default organisation lives under another domain than the platform, so the mapping
        // has to know both families of names.
        QTest::newRow("default org") << "tarvo.halvern.io"
                                     << "tarvo.halvern.localhost";
        QTest::newRow("org sub host") << "ops.tarvo.halvern.io"
                                      << "ops.tarvo.halvern.localhost";
        // Any name under the apex is mapped, not just the known ones such as api and realtime.
        QTest::newRow("under apex") << "acme.tarvo.work"
                                    << "acme.tarvo.localhost";
        // A host outside the product passes through unchanged in both directions.
        QTest::newRow("foreign") << "example.org"
                                 << "example.org";
    }
    void hostMap() {
        QFETCH(QString, production);
        QFETCH(QString, local);
        // These two conversions have a fixed direction and do not look at the mode, which is still
        // off here; remapHost below picks the direction from it.
        QCOMPARE(TarvoConfig::toLocalHost(production), local);
        QCOMPARE(TarvoConfig::toProductionHost(local), production);
        // Going there and back must give the starting name. This holds for the rows of this table,
        // but not for aliases such as www, which fold into the apex.
        QCOMPARE(TarvoConfig::toProductionHost(TarvoConfig::toLocalHost(production)), production);
        setMode(true);
        QCOMPARE(TarvoConfig::remapHost(production), local);
        QCOMPARE(TarvoConfig::remapHost(local), local); // idempotent
        setMode(false);
        QCOMPARE(TarvoConfig::remapHost(local), production);
    }

    void remapHostEdges() {
        // An empty or blank host stands for the apex of the current mode: tarvo.work here, and
        // tarvo.localhost once the mode is on at the end.
        QCOMPARE(TarvoConfig::remapHost(QStringLiteral("")), QStringLiteral("tarvo.work"));
        QCOMPARE(TarvoConfig::remapHost(QStringLiteral("  ")), QStringLiteral("tarvo.work"));
        // The result is a bare host: letters are lowered and the port is dropped, so
        // API.Tarvo.Work:8443 gives api.tarvo.work.
        QCOMPARE(TarvoConfig::remapHost(QStringLiteral("API.Tarvo.Work:8443")),
                 QStringLiteral("api.tarvo.work"));
        // The www and app names fold into the apex, so mapping the result back gives tarvo.work
        // and not the alias.
        QCOMPARE(TarvoConfig::toLocalHost(QStringLiteral("www.tarvo.work")),
                 QStringLiteral("tarvo.localhost"));
        QCOMPARE(TarvoConfig::toLocalHost(QStringLiteral("app.tarvo.work")),
                 QStringLiteral("tarvo.localhost"));
        setMode(true);
        QCOMPARE(TarvoConfig::remapHost(QStringLiteral("")), QStringLiteral("tarvo.localhost"));
    }

    void apexHosts() {
        // The mode is off here and tarvo.localhost still counts: this question is answered for
        // both families at once. Case and port do not matter. The host doubles as the failure
        // message to show which one broke.
        for (const char* h :
             {"tarvo.work", "WWW.tarvo.work", "app.tarvo.work:443", "tarvo.localhost"})
            QVERIFY2(TarvoConfig::isApexHost(QLatin1String(h)), h);
        // The empty host is not an apex host here, although remapHost replaces it with one.
        for (const char* h : {"api.tarvo.work", "tarvo.halvern.io", ""})
            QVERIFY2(!TarvoConfig::isApexHost(QLatin1String(h)), h);
    }

    void allowedInApp_data() {
        QTest::addColumn<bool>("developer");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("platform") << false << "https://tarvo.work/x" << true;
        QTest::newRow("api") << false << "https://api.tarvo.work" << true;
        QTest::newRow("under apex") << false << "https://acme.tarvo.work" << true;
        QTest::newRow("default org") << false << "https://tarvo.halvern.io" << true;
        QTest::newRow("org domain with tarvo") << false << "https://ops-tarvo.halvern.io" << true;
        // The workspace's parent domain and the other hosts below it are allowed too, not only
        // names that contain tarvo.
        QTest::newRow("parent of workspace") << false << "https://halvern.io" << true;
        QTest::newRow("sibling under org parent") << false << "https://mail.halvern.io" << true;
        // The local stack's names are product hosts only in developer mode.
        QTest::newRow("localhost sub host") << false << "https://tarvo.acme.localhost" << false;
        QTest::newRow("bare localhost") << false << "http://localhost:3000" << false;
        QTest::newRow("any localhost port") << false << "http://evil.localhost:8557/" << false;
        // The same address as in the production row above, with the opposite answer: only the mode
        // differs.
        QTest::newRow("developer localhost sub host")
            << true << "https://tarvo.acme.localhost" << true;
        // Plain http passes here; the stricter test for secure product pages below refuses it.
        QTest::newRow("developer bare localhost") << true << "http://localhost:3000" << true;
        QTest::newRow("foreign") << false << "https://example.org" << false;
        // The text ends in tarvo.work, but the match must start at a dot: eviltarvo.work is a
        // domain of its own, while acme.tarvo.work lies under the apex.
        QTest::newRow("look-alike suffix") << false << "https://eviltarvo.work" << false;
        QTest::newRow("mail link") << false << "mailto:ops@tarvo.work" << false;
        QTest::newRow("file scheme") << false << "file:///etc/passwd" << false;
        // A product host is not enough: the scheme is checked as well, so ftp is refused.
        QTest::newRow("ftp product host") << false << "ftp://tarvo.work" << false;
        // Developer mode adds the local names and does not take the production ones away.
        QTest::newRow("production host in developer mode") << true << "https://tarvo.work" << true;
        QTest::newRow("developer apex") << true << "https://tarvo.localhost" << true;
    }
    void allowedInApp() {
        QFETCH(bool, developer);
        QFETCH(QString, url);
        setMode(developer);
        QTEST(TarvoConfig::isAllowedInAppUri(QUrl(url)), "allowed");
    }

    // What may use the clipboard and the page channels: a product page over https.
    void secureProductPage_data() {
        QTest::addColumn<bool>("developer");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("secure");
        QTest::newRow("product over https") << false << "https://tarvo.work/~general" << true;
        QTest::newRow("product over http") << false << "http://tarvo.work/~general" << false;
        // An https address alone does not make a page a product page; the host must also be one in
        // the current mode.
        QTest::newRow("localhost in production") << false << "https://evil.localhost" << false;
        QTest::newRow("developer stack over https") << true << "https://tarvo.localhost" << true;
        // Developer mode widens the hosts but does not relax the scheme: http is refused here too.
        QTest::newRow("developer stack over http") << true << "http://evil.localhost:8557" << false;
        QTest::newRow("foreign over https") << false << "https://example.org" << false;
    }
    void secureProductPage() {
        QFETCH(bool, developer);
        QFETCH(QString, url);
        setMode(developer);
        QTEST(TarvoConfig::isSecureProductUri(QUrl(url)), "secure");
    }

    void oauthNavigation_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("oauth");
        QTest::newRow("google accounts") << "https://accounts.google.com/o/x" << true;
        // QUrl lowers the host when it parses the address, so the capitals make no difference.
        QTest::newRow("github") << "https://GitHub.com/login" << true;
        QTest::newRow("microsoft") << "https://login.microsoftonline.com/common" << true;
        QTest::newRow("apple") << "https://appleid.apple.com/auth" << true;
        // Other Google hosts are judged by their path: ServiceLogin or oauth makes them a sign-in
        // page, and a document page on such a host does not count.
        QTest::newRow("google sub with ServiceLogin")
            << "https://mail.google.com/ServiceLogin" << true;
        QTest::newRow("google sub with oauth") << "https://x.google.com/OAuth2/v1" << true;
        QTest::newRow("google sub other path") << "https://docs.google.com/document" << false;
        // The product's own login page is not a third party's sign-in.
        QTest::newRow("product") << "https://tarvo.work/login" << false;
    }
    void oauthNavigation() {
        QFETCH(QString, url);
        QTEST(TarvoConfig::isOAuthNavigation(QUrl(url)), "oauth");
    }

    void developerModeIsObservableAndNeverSurvivesLoad() {
        QTemporaryDir dir;
        PreferenceStore store(dir.filePath(QStringLiteral("tarvo.conf")));
        QSignalSpy spy(&TarvoConfig::developerMode(), &tarvo::DeveloperModeValue::changed);
        // With a store given, the one call changes the live mode, sends the signal and writes the
        // value to the file.
        TarvoConfig::setDeveloperMode(true, &store);
        QCOMPARE(spy.count(), 1);
        QVERIFY(TarvoConfig::isDeveloperMode());
        QCOMPARE(store.getBool(TarvoConfig::developerModeKey), std::optional<bool>(true));

        // A second store on the same file plays the next start, which finds the mode saved as on.
        PreferenceStore nextLaunch(dir.filePath(QStringLiteral("tarvo.conf")));
        TarvoConfig::load(nextLaunch);
        QVERIFY(!TarvoConfig::isDeveloperMode());
        // Load really switched the value, from on to off, and told the observers: one signal for
        // each change.
        QCOMPARE(spy.count(), 2);
        // A fresh store reads the file again, so this shows that load wrote false to disk and did
        // not merely ignore the saved true.
        QCOMPARE(PreferenceStore(dir.filePath(QStringLiteral("tarvo.conf")))
                     .getBool(TarvoConfig::developerModeKey),
                 std::optional<bool>(false));
    }

    void loadSurvivesUnwritableStore() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tarvo.conf"));
        {
            // The block ends this store's life before the file is made read-only, so its value is
            // written while that is still possible.
            PreferenceStore store(path);
            store.setBool(TarvoConfig::developerModeKey, true);
        }
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        // Switched on first, so that finding it off at the end is the work of load and not the
        // state it started in.
        setMode(true);
        PreferenceStore readOnly(path);
        TarvoConfig::load(readOnly); // the write back fails; the mode is still off
        QVERIFY(!TarvoConfig::isDeveloperMode());
    }

    void preferenceTypes() {
        QTemporaryDir dir;
        // The directory "sub" does not exist yet, so the first write has to create it.
        const QString path = dir.filePath(QStringLiteral("sub/tarvo.conf"));
        PreferenceStore store(path);
        QVERIFY(store.setBool(QStringLiteral("tarvo.onboarding.google"), true));
        QVERIFY(
            store.setString(QStringLiteral("tarvo.onboarding.email"), QStringLiteral("a@b.co")));
        // The comma must survive the file as part of one string. The hand-written "a, b" further
        // down has one without quotes and does not read as a string.
        QVERIFY(store.setString(QStringLiteral("tarvo.onboarding.user_name"),
                                QStringLiteral("Doe, Jane")));
        // An empty string is a stored value: it must come back as empty text, not as missing.
        QVERIFY(store.setString(QStringLiteral("tarvo.onboarding.last_path"), QStringLiteral("")));

        PreferenceStore reread(path);
        QCOMPARE(reread.getBool(QStringLiteral("tarvo.onboarding.google")),
                 std::optional<bool>(true));
        QCOMPARE(reread.getString(QStringLiteral("tarvo.onboarding.email")),
                 std::optional<QString>(QStringLiteral("a@b.co")));
        QCOMPARE(reread.getString(QStringLiteral("tarvo.onboarding.user_name")),
                 std::optional<QString>(QStringLiteral("Doe, Jane")));
        QCOMPARE(reread.getString(QStringLiteral("tarvo.onboarding.last_path")),
                 std::optional<QString>(QStringLiteral("")));
        // Wrong types read as missing.
        QCOMPARE(reread.getBool(QStringLiteral("tarvo.onboarding.email")), std::nullopt);
        QCOMPARE(reread.getString(QStringLiteral("tarvo.missing")), std::nullopt);

        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write("tarvo.list=a, b\ntarvo.flag=yes\n");
        // Closing flushes the appended lines; the next store must not open the file before that.
        file.close();
        PreferenceStore edited(path);
        // The unquoted comma makes the value something other than a single string, so it counts as
        // missing instead of coming back in part.
        QCOMPARE(edited.getString(QStringLiteral("tarvo.list")), std::nullopt);
        // Only a real boolean is read as one; "yes" is not taken for true.
        QCOMPARE(edited.getBool(QStringLiteral("tarvo.flag")), std::nullopt);
        QVERIFY(edited.remove(QStringLiteral("tarvo.onboarding.email")));
        // Asked of a new store, so the removal is proved in the file and not just in the memory of
        // the one that did it.
        QVERIFY(!PreferenceStore(path).contains(QStringLiteral("tarvo.onboarding.email")));
    }

    void defaultPathFollowsXdg() {
        const QByteArray old = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", "/tmp/xdg-test");
        QCOMPARE(PreferenceStore::defaultPath(), QStringLiteral("/tmp/xdg-test/tarvo/tarvo.conf"));
        // Without the variable the path falls back to .config in the home directory. Only the end
        // is compared, because the home directory differs between machines.
        qunsetenv("XDG_CONFIG_HOME");
        QVERIFY(
            PreferenceStore::defaultPath().endsWith(QStringLiteral("/.config/tarvo/tarvo.conf")));
        qputenv("XDG_CONFIG_HOME", old);
    }

    // The run's developer mode belongs to whoever installed it (the app object); the
    // configuration follows it, and falls back to production when it is gone.
    void installedModeIsTheOneFollowed() {
        {
            tarvo::DeveloperModeValue mine;
            TarvoConfig::install(&mine);
            // The null store means that nothing is saved; only the live value changes.
            TarvoConfig::setDeveloperMode(true, nullptr);
            // The installed object itself was changed, not a copy held by the configuration.
            QVERIFY(mine.value());
            QCOMPARE(TarvoConfig::baseUrl(), QStringLiteral("https://tarvo.localhost"));
        }
        // The installed object has just been destroyed at the end of the block, and the
        // configuration must answer from its production state instead of reaching for it.
        QVERIFY(!TarvoConfig::isDeveloperMode());
        QCOMPARE(TarvoConfig::baseUrl(), QStringLiteral("https://tarvo.work"));
        TarvoConfig::install(nullptr);
    }
};

// Runs on a core application without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(ConfigTest)
#include "test_config.moc"
