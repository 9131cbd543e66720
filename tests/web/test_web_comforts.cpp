// The rules behind zoom, downloads, spell check and site settings, without a web engine.

#include "platform/spelling/spelling_dictionaries.h"
#include "ui/downloads/download_names.h"
#include "ui/web/site_settings_store.h"
#include "ui/web/web_storage.h"
#include "ui/workspace/find_bar.h"
#include "web/page_zoom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace tarvo;

// Declares the optional list to Qt's metatype system, which carries the `chosen` column from
// addColumn to QFETCH further down. The macro has to stand at global scope, outside the class.
Q_DECLARE_METATYPE(std::optional<QStringList>)

class TestWebComforts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void zoomSteps_data() {
        QTest::addColumn<double>("current");
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("expected");
        QTest::newRow("in from 100") << 1.0 << 1 << 1.1;
        QTest::newRow("out from 100") << 1.0 << -1 << 0.9;
        QTest::newRow("in at the top stays") << 5.0 << 1 << 5.0;
        QTest::newRow("out at the bottom stays") << 0.25 << -1 << 0.25;
        // 1.17 lies between the levels 1.1 and 1.25. A step goes to the next level in its
        // direction, not to the nearest one and then onward: in gives 1.25, out gives 1.1.
        QTest::newRow("between levels, in") << 1.17 << 1 << 1.25;
        QTest::newRow("between levels, out") << 1.17 << -1 << 1.1;
        // A factor that comes back from floating-point arithmetic a hair below 1.1 has to count as
        // 1.1. Otherwise this step would land on 1.1 and the user would see nothing change.
        QTest::newRow("almost a level counts as it") << 1.0999999 << 1 << 1.25;
    }
    void zoomSteps() {
        QFETCH(double, current);
        QFETCH(int, direction);
        QFETCH(double, expected);
        // QCOMPARE compares doubles with a small relative tolerance, so the last binary digits of
        // 1.1 or 0.9 don't matter.
        QCOMPARE(zoom::step(current, direction), expected);
    }

    void safeFileNames_data() {
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "report.pdf"
                               << "report.pdf";
        // Two rules act in turn: the folders go, which leaves ".bashrc", then the leading dot
        // goes.
        QTest::newRow("folders dropped") << "../../.bashrc"
                                         << "bashrc";
        // The backslash separates folders here as well, although Unix allows it inside a file
        // name.
        QTest::newRow("windows folders") << "C:\\temp\\a.txt"
                                         << "a.txt";
        QTest::newRow("hidden made visible") << "..config"
                                             << "config";
        // U+0001 is a control character and U+202E turns the text after it right to left, which
        // can make a name appear to end in another suffix. Both are dropped and the letters around
        // them close up.
        QTest::newRow("control characters") << QStringLiteral("a\u0001b\u202Ec.txt") << "abc.txt";
        QTest::newRow("empty") << ""
                               << "download";
        // Stripping the leading dots leaves nothing, so this ends at the same fallback as an empty
        // name.
        QTest::newRow("only dots") << "..."
                                   << "download";
    }
    void safeFileNames() {
        QFETCH(QString, suggested);
        QFETCH(QString, expected);
        QCOMPARE(downloads::safeFileName(suggested), expected);
    }

    void longNamesKeepTheirSuffix() {
        // é takes two bytes in UTF-8, so this name is 604 bytes long. The limit of 200 counts
        // bytes, not characters, and the cut has to come out of the stem: at most 98 é (196 bytes)
        // fit before the four bytes of ".pdf".
        const QString name = downloads::safeFileName(QString(300, u'é') + QStringLiteral(".pdf"));
        QVERIFY(name.toUtf8().size() <= 200);
        QVERIFY(name.endsWith(QLatin1String(".pdf")));
    }

    void uniqueNamesNeverOverwrite() {
        QTemporaryDir dir;
        // An empty file is enough, since a name is taken as soon as something by that name exists.
        const auto touch = [&](const QString& name) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        };
        QCOMPARE(downloads::uniqueFileName(dir.path(), QStringLiteral("a.tar.gz")),
                 QStringLiteral("a.tar.gz"));
        touch(QStringLiteral("a.tar.gz"));
        touch(QStringLiteral("a (1).tar.gz"));
        // With the plain name and (1) both on disk, counting goes on to the first free number. The
        // number goes before the whole ".tar.gz", not between ".tar" and ".gz".
        QCOMPARE(downloads::uniqueFileName(dir.path(), QStringLiteral("a.tar.gz")),
                 QStringLiteral("a (2).tar.gz"));
        // A name another running download holds counts as taken.
        QCOMPARE(downloads::uniqueFileName(dir.path(), QStringLiteral("a.tar.gz"),
                                           {dir.filePath(QStringLiteral("a (2).tar.gz"))}),
                 QStringLiteral("a (3).tar.gz"));
        // Without a suffix the number goes at the end.
        touch(QStringLiteral("notes"));
        QCOMPARE(downloads::uniqueFileName(dir.path(), QStringLiteral("notes")),
                 QStringLiteral("notes (1)"));
        // The dot in "v1.2" doesn't start a suffix, so the number goes before ".txt" and not after
        // "v1".
        touch(QStringLiteral("v1.2 notes.txt"));
        QCOMPARE(downloads::uniqueFileName(dir.path(), QStringLiteral("v1.2 notes.txt")),
                 QStringLiteral("v1.2 notes (1).txt"));
    }

    void siteSettingsKeepAndForget() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("site-settings.json"));
        SiteSettingsStore store(path);
        // A host without an entry reads as 1.0, so callers need no separate check for an unknown
        // one.
        QCOMPARE(store.zoomFor(QStringLiteral("a.example")), 1.0);
        // Stored as "A.Example" and read back below as "a.example": the case of a host makes no
        // difference.
        QVERIFY(store.setZoom(QStringLiteral("A.Example"), 1.25));
        QVERIFY(store.setPermission(QStringLiteral("a.example"), QStringLiteral("camera"), false));
        // Another instance on the same file (the settings page) sees it at once.
        SiteSettingsStore other(path);
        QCOMPARE(other.zoomFor(QStringLiteral("a.example")), 1.25);
        QCOMPARE(other.permission(QStringLiteral("a.example"), QStringLiteral("camera")),
                 std::optional<bool>(false));
        QCOMPARE(other.permissions().size(), 1);
        QVERIFY(other.forgetPermission(QStringLiteral("a.example"), QStringLiteral("camera")));
        // The first store was opened before the other one removed the answer, so it must not go on
        // serving what it read earlier.
        QVERIFY(!store.permission(QStringLiteral("a.example"), QStringLiteral("camera")));
        // 1.0 is the default and needs no record. The permission is already gone, so this takes
        // away the host's last value, and the whole entry has to leave the file with it.
        QVERIFY(store.setZoom(QStringLiteral("a.example"), 1.0));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(!file.readAll().contains("a.example"), "an empty entry stays in the file");
    }

    // The file lists the workspaces visited and the answers given: only its owner may read it,
    // whether it is written now or was left looser by an earlier version.
    void siteSettingsAreTheOwnersOnly() {
        // Qt reports the owner's bits twice (owner and "user"); only the mode bits count here.
        const auto mode = [](const QString& path) {
            // In Qt's flags the hex digits stand for owner, user, group and others, from left to
            // right. A file that is 0600 reads as 0x6600 on Unix, and the mask clears the user
            // digit to leave 0x6000.
            return int(QFile::permissions(path)) & 0x7077;
        };
        const int folderMode = 0x7000; // 0700
        const int fileMode = 0x6000;   // 0600
        const auto loose =
            QFileDevice::Permissions(folderMode | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                     QFileDevice::ReadOther | QFileDevice::ExeOther);
        QTemporaryDir dir;
        const QString web = dir.filePath(QStringLiteral("tarvo/web"));
        // The folder "new" doesn't exist yet, so the store has to create it, and both the folder
        // and the file must come out private.
        const QString path = WebStorage::siteSettingsPathIn(web + QStringLiteral("/new"));
        QVERIFY(SiteSettingsStore(path).setZoom(QStringLiteral("a.example"), 1.25));
        QCOMPARE(mode(QFileInfo(path).absolutePath()), folderMode);
        QCOMPARE(mode(path), fileMode);

        // An earlier version's 0755 folders and 0644 files, tightened at start.
        const QString developer = web + QStringLiteral("-developer");
        // Only `web` is set as the app folder below, yet its "-developer" sibling has to be
        // tightened along with it.
        for (const QString& storage : {web, developer}) {
            QVERIFY(QDir().mkpath(storage));
            QFile file(WebStorage::siteSettingsPathIn(storage));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{}");
            file.close();
            // The modes are set explicitly after creation, because those of a new file or folder
            // depend on the umask of the process running the test.
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ReadGroup | QFileDevice::ReadOther));
            QVERIFY(QFile::setPermissions(storage, loose));
        }
        // restrictAllToOwner takes no path, so the app folder has to be set before it. The setting
        // outlives this call and is changed again before the temporary folder goes away.
        WebStorage::setAppDir(web);
        WebStorage::restrictAllToOwner();
        WebStorage::setAppDir(QString());
        for (const QString& storage : {web, developer}) {
            QCOMPARE(mode(storage), folderMode);
            QCOMPARE(mode(WebStorage::siteSettingsPathIn(storage)), fileMode);
        }
        // A rewrite keeps it so.
        QVERIFY(SiteSettingsStore(WebStorage::siteSettingsPathIn(web))
                    .setPermission(QStringLiteral("a.example"), QStringLiteral("camera"), true));
        QCOMPARE(mode(WebStorage::siteSettingsPathIn(web)), fileMode);
    }

    void damagedSiteSettingsReadAsNone() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("site-settings.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Valid JSON with unusable values: a zoom outside the range and a string where a boolean
        // belongs. The zoom reads as the default 1.0, not as the nearest allowed level.
        file.write(R"({"hosts": {"a.example": {"zoom": 99, "permissions": {"camera": "yes"}}}})");
        file.close();
        SiteSettingsStore store(path);
        QCOMPARE(store.zoomFor(QStringLiteral("a.example")), 1.0);
        QVERIFY(!store.permission(QStringLiteral("a.example"), QStringLiteral("camera")));
        QVERIFY(store.permissions().isEmpty());
        QFile garbage(path);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("not json");
        garbage.close();
        // A file that can't be parsed must not block saving: the store writes a new one over it.
        QVERIFY(store.setZoom(QStringLiteral("a.example"), 1.5));
        QCOMPARE(store.zoomFor(QStringLiteral("a.example")), 1.5);
    }

    void spellCheckLanguage_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("available");
        QTest::addColumn<QString>("expected");
        const QStringList some{QStringLiteral("de-DE"), QStringLiteral("en-GB"),
                               QStringLiteral("en-US")};
        QTest::newRow("exact") << "en_GB" << some << "en-GB";
        QTest::newRow("with an encoding") << "de_DE.UTF-8" << some << "de-DE";
        // There is no de-AT dictionary, so another one of the same language serves.
        QTest::newRow("same language") << "de_AT" << some << "de-DE";
        QTest::newRow("none of its language") << "fr_FR" << some << "en-US";
        QTest::newRow("C locale") << "C" << some << "en-US";
        // en-US is the fallback only where it is installed. Otherwise the result is empty, even
        // though a German dictionary is there.
        QTest::newRow("no fallback there") << "fr_FR" << QStringList{QStringLiteral("de-DE")} << "";
        QTest::newRow("no dictionaries") << "en_US" << QStringList{} << "";
    }
    void spellCheckLanguage() {
        QFETCH(QString, locale);
        QFETCH(QStringList, available);
        QFETCH(QString, expected);
        QCOMPARE(platform::spelling::chooseLanguage(locale, available), expected);
    }

    void spellCheckLanguagesFollowTheChoice_data() {
        QTest::addColumn<std::optional<QStringList>>("chosen");
        QTest::addColumn<QStringList>("expected");
        const QString de = QStringLiteral("de-DE");
        const QString en = QStringLiteral("en-GB");
        QTest::newRow("never chose: the locale's")
            << std::optional<QStringList>() << QStringList{de};
        // The result keeps the order of the choice, not that of the installed list, which has
        // German first.
        QTest::newRow("several") << std::optional(QStringList{en, de}) << QStringList{en, de};
        QTest::newRow("one no longer installed")
            << std::optional(QStringList{QStringLiteral("fr-FR"), en}) << QStringList{en};
        // A choice of which nothing is left counts as no choice, so a removed dictionary doesn't
        // silently end spell checking.
        QTest::newRow("none installed: the locale's")
            << std::optional(QStringList{QStringLiteral("fr-FR")}) << QStringList{de};
        // An empty list is an answer in itself and must stay apart from the unset optional of the
        // first row, which falls back to the locale.
        QTest::newRow("all turned off") << std::optional(QStringList{}) << QStringList{};
    }
    void spellCheckLanguagesFollowTheChoice() {
        QFETCH(std::optional<QStringList>, chosen);
        QFETCH(QStringList, expected);
        const QStringList available{QStringLiteral("de-DE"), QStringLiteral("en-GB")};
        // The locale is the same for all rows: de_AT.UTF-8 leads to de-DE, so a German result
        // where German wasn't chosen shows that the fallback was taken.
        QCOMPARE(platform::spelling::languagesFor(chosen, QStringLiteral("de_AT.UTF-8"), available),
                 expected);
    }

    void findCounts() {
        // With nothing typed the label stays blank; "No matches" is kept for a search that found
        // nothing.
        QCOMPARE(FindBar::countText(QString(), 0, 0), QString());
        QCOMPARE(FindBar::countText(QStringLiteral("x"), 0, 0), QStringLiteral("No matches"));
        QCOMPARE(FindBar::countText(QStringLiteral("x"), 3, 12), QStringLiteral("3 of 12"));
    }
};

QTEST_MAIN(TestWebComforts)
#include "test_web_comforts.moc"
