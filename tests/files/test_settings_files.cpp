// The settings files survive what breaks: a damaged or oversized file is set aside before
// anything writes, a full or read-only file system keeps the old file and says so, and the
// changes hold for the run. The disk faults run on small file systems in a private mount
// namespace.

#include "desktop/settings_file_notice.h"
#include "platform/files/file_write.h"
#include "platform/preferences/ini_text.h"
#include "platform/preferences/preference_store.h"
#include "support/standin_namespace.h"
#include "theme/tarvo_snack.h"
#include "ui/web/site_settings_store.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::platform;

namespace {

// The clock is fixed so that the name of a set-aside copy is known beforehand: noon on 16 December
// 2026 gives the suffix ".broken-20261216-120000".
const QDateTime kNow(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC);
const PreferenceStore::Now kClock = [] { return kNow; };
const QString kBrokenSuffix = QStringLiteral(".broken-20261216-120000");

// A file that cannot be opened reads as empty, so a comparison with expected bytes fails instead
// of needing a check of its own.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed check in a helper marks the test as failed but returns from the helper alone; the
// calling test goes on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Fills the file system of `folder` to the last byte.
void fillUp(const QString& folder) {
    // The test that frees the space again removes this file by its name.
    QFile filler(folder + QStringLiteral("/filler"));
    QVERIFY(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    // QFile buffers writes, so a lack of space may not show until the flush; both results must be
    // looked at.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    // Whatever is left is smaller than a block.
    const QByteArray byte(1, 'x');
    while (filler.write(byte) == 1 && filler.flush()) {
    }
}

// A settings file of the kind the app writes, with the keys a user would miss.
QByteArray signedInFile() {
    // Several tests cut or garble this text at places they search for, and list the keys that
    // stand before the cut. Changing a key, a value or the order changes what those tests expect.
    // The space's name is quoted because it holds a comma.
    return QByteArrayLiteral("[General]\n"
                             "morvena_visitor_id=v_1\n"
                             "tarvo.onboarding.email=ada@halvern.io\n"
                             "tarvo.onboarding.google=true\n"
                             "tarvo.onboarding.ws_id=halvern\n"
                             "tarvo.onboarding.ws_name=\"Halvern, Ops\"\n"
                             "tarvo.window.geometry=\"10,20,800,600\"\n");
}

} // namespace

// Each test works in a temporary folder of its own. Damage is made by writing bytes straight to
// the path before a store is built on it, as the store reads its file in the constructor. What was
// saved is checked through the raw bytes or a second store on the same path, since the first one
// also answers from memory.
class SettingsFilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The disk tests mount file systems, which must not happen outside the private namespace. When
    // this check fails, QTest runs none of the tests.
    void initTestCase() {
        QVERIFY2(test::inPrivateNetwork(), qPrintable(test::privateNetworkError()));
    }

    // Files written by earlier versions read the same, and what the store writes is what they
    // wrote, byte for byte.
    void iniMatchesTheFormatOfEarlierVersions_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "tarvo.onboarding.email"
                               << "ada@halvern.io";
        QTest::newRow("empty") << "tarvo.onboarding.last_path"
                               << "";
        QTest::newRow("comma") << "tarvo.onboarding.user_name"
                               << "Doe, Jane";
        QTest::newRow("semicolon and equals") << "k"
                                              << "a;b=c";
        QTest::newRow("quotes and backslash") << "k"
                                              << "say \"hi\" \\ bye";
        // A leading "@" introduces typed values in the QSettings format, so plain text that starts
        // with one has to be escaped to come back as text.
        QTest::newRow("at sign") << "k"
                                 << "@Variant(not one)";
        // Blanks at the ends of an unquoted value are dropped on reading, so this one needs
        // quotes.
        QTest::newRow("spaces at the ends") << "k"
                                            << "  padded ";
        QTest::newRow("unicode") << "k" << QStringLiteral("Zoë 北京 \U0001F680");
        // A digit straight after a hex escape would be read as part of it, so the "1" after \x01
        // has to be escaped as well. The literal is split for the same reason in C++.
        QTest::newRow("controls before digits") << "k"
                                                << QStringLiteral("a\x01"
                                                                  "1b\n2\t\x7f");
        QTest::newRow("json") << "morvena_event_queue_v1"
                              << "[{\"a\":1,\"b\":\"x,y\"}]";
        // The part before the slash becomes the section name, and its space has to be escaped
        // there.
        QTest::newRow("key with a space and a slash") << "odd key/sub"
                                                      << "v";
    }
    void iniMatchesTheFormatOfEarlierVersions() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("q.conf"));
        {
            // QSettings is the reference for the format. Its destructor writes the file, so the
            // scope must end before the bytes are read.
            QSettings settings(path, QSettings::IniFormat);
            settings.setValue(key, value);
        }
        const QByteArray written = readAll(path);
        const IniParse parsed = parseIni(written);
        QVERIFY(parsed.clean);
        QCOMPARE(parsed.values.value(key).text, value);
        QVERIFY(parsed.values.value(key).plain);
        // The same key and value, serialized afresh, must give the very bytes QSettings wrote;
        // reading them correctly is not enough.
        QCOMPARE(serializeIni({{key, IniValue{value, true, {}}}}), written);
    }

    // Random bytes, a file cut mid-line, one far too large: the original is kept aside before
    // anything writes, the store goes on from what could be read, and writes work at once.
    void damagedFileIsSetAsideBeforeAnyWrite_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("kept");
        QByteArray random(4096, '\0');
        // The fixed seed gives the same bytes on every run, and with them the same empty list of
        // kept keys.
        QRandomGenerator generator(23);
        for (char& c : random)
            c = char(generator.bounded(256));
        QTest::newRow("random bytes") << random << QStringList();
        const QByteArray whole = signedInFile();
        // Leaves the line ending in "Halv with its quote still open. That key is dropped, and the
        // four complete lines before it are kept.
        QTest::newRow("cut in a quoted value")
            << whole.left(whole.indexOf("Halvern, Ops") + 4)
            << QStringList{QStringLiteral("morvena_visitor_id"),
                           QStringLiteral("tarvo.onboarding.email"),
                           QStringLiteral("tarvo.onboarding.google"),
                           QStringLiteral("tarvo.onboarding.ws_id")};
        // Nine characters of the key remain, "tarvo.onb", with no equals sign; the two lines
        // before it are whole.
        QTest::newRow("cut mid-line") << whole.left(whole.indexOf("tarvo.onboarding.goo") + 9)
                                      << QStringList{QStringLiteral("morvena_visitor_id"),
                                                     QStringLiteral("tarvo.onboarding.email")};
        // The junk comes after the last setting, so all six keys survive although the file counts
        // as damaged.
        QTest::newRow("a line of junk") << whole + "\x01\x02 not a setting\n"
                                        << QStringList{QStringLiteral("morvena_visitor_id"),
                                                       QStringLiteral("tarvo.onboarding.email"),
                                                       QStringLiteral("tarvo.onboarding.google"),
                                                       QStringLiteral("tarvo.onboarding.ws_id"),
                                                       QStringLiteral("tarvo.onboarding.ws_name"),
                                                       QStringLiteral("tarvo.window.geometry")};
        QByteArray huge = "[General]\n";
        // Every line is a well-formed setting and the loop stops just past the limit, so size is
        // the one thing wrong. The row expects no kept keys at all.
        while (huge.size() <= PreferenceStore::maxFileBytes)
            huge += "junk" + QByteArray::number(huge.size()) + "=x\n";
        QTest::newRow("too large") << huge << QStringList();
    }
    void damagedFileIsSetAsideBeforeAnyWrite() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, kept);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tarvo.conf"));
        writeAll(path, bytes);

        // An expected message that does not arrive fails the test, so this also checks that the
        // warning is given. It has to stand before the constructor, which is where the file is
        // read and moved.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("moved to")));
        PreferenceStore store(path, nullptr, kClock);
        QCOMPARE(store.loadReport().kind, PreferenceStore::LoadReport::Kind::recovered);
        QCOMPARE(store.loadReport().brokenCopy, path + kBrokenSuffix);
        // The copy must hold the damaged bytes exactly as they were, not the part that could be
        // read.
        QCOMPARE(readAll(path + kBrokenSuffix), bytes);
        // The lists are compared in order, so the rows name their keys in the order of the file.
        QCOMPARE(store.loadReport().keptKeys, kept);
        for (const QString& key : kept)
            QVERIFY(store.getString(key));

        // The first write of the run (the analytics visitor id) works and is not refused for
        // an old parse error.
        QVERIFY(store.setString(QStringLiteral("morvena_visitor_id"), QStringLiteral("v_2")));
        const IniParse now = parseIni(readAll(path));
        QVERIFY(now.clean);
        // The visitor id is in every kept list that is not empty, so writing it adds no key there:
        // four kept keys stay four. With nothing kept it is the only key, hence at least 1.
        QCOMPARE(now.values.size(), qMax(kept.size(), 1));
        // A new store finds nothing wrong with the file, so the recovery is not repeated at the
        // next start.
        QCOMPARE(PreferenceStore(path).loadReport().kind, PreferenceStore::LoadReport::Kind::fine);
    }

    // Several texts set together reach the file together, each said changed; where the file
    // cannot be written none is said changed.
    void severalTextsAreWrittenTogether() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tarvo.conf"));
        PreferenceStore store(path);
        // The spy must be connected before the write, or the signals would be missed.
        QSignalSpy changed(&store, &PreferenceStore::changed);
        QVERIFY(store.setStrings({{QStringLiteral("a"), QStringLiteral("1")},
                                  {QStringLiteral("b"), QStringLiteral("two, too")}}));
        QCOMPARE(changed.size(), 2);
        // Read through a second store, because the first would answer from memory even if the file
        // were wrong. The comma in the second text also checks the quoting.
        const PreferenceStore reread(path);
        QCOMPARE(reread.getString(QStringLiteral("a")), QStringLiteral("1"));
        QCOMPARE(reread.getString(QStringLiteral("b")), QStringLiteral("two, too"));

        // A folder at the path makes reading and writing fail without any change of permissions.
        const QString blocked = dir.filePath(QStringLiteral("blocked.conf"));
        QVERIFY(QDir().mkpath(blocked));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unreadable")));
        PreferenceStore unwritable(blocked);
        QSignalSpy unchanged(&unwritable, &PreferenceStore::changed);
        QVERIFY(!unwritable.setStrings({{QStringLiteral("a"), QStringLiteral("1")}}));
        QCOMPARE(unchanged.size(), 0);
        // The call returned false and signalled no change, yet the value is held for the rest of
        // the run.
        QCOMPARE(unwritable.getString(QStringLiteral("a")), QStringLiteral("1"));
    }

    // A folder in the file's place: named, never written over, and the run's values still
    // hold.
    void unreadableFileIsNeverWrittenOver() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tarvo.conf"));
        QVERIFY(QDir().mkpath(path));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unreadable")));
        PreferenceStore store(path);
        QVERIFY(!store.readable());
        // The report gives the reason in words, so it can be told apart from a damaged file.
        QCOMPARE(store.loadReport().detail, QStringLiteral("it is a folder"));
        QSignalSpy failed(&store, &PreferenceStore::saveFailed);
        QVERIFY(!store.setBool(QStringLiteral("tarvo.onboarding.google"), true));
        QCOMPARE(failed.size(), 1);
        // The first argument of the signal says which kind of failure it was; a full disk gives
        // another value below.
        QCOMPARE(failed[0][0].value<WriteProblem>(), WriteProblem::notWritable);
        QCOMPARE(store.getBool(QStringLiteral("tarvo.onboarding.google")), true);
        // Saving must not have replaced the folder by a file.
        QVERIFY(QFileInfo(path).isDir());
    }

    // A full disk: the old file stays whole, the failure is returned and signalled, and the
    // change waits in memory until space comes back.
    void fullDiskKeepsTheOldFile() {
        QTemporaryDir dir;
        // Mounted over the temporary folder and kept at 64 KiB so that it fills quickly; the
        // folder's other contents are not affected by filling it.
        QVERIFY(test::mountScratchFileSystem(dir.path(), 64 * 1024));
        const QString path = dir.filePath(QStringLiteral("tarvo.conf"));
        const QString sites = dir.filePath(QStringLiteral("site-settings.json"));
        {
            // Both files are written while there is still room, and their stores are gone before
            // the disk is filled.
            PreferenceStore store(path);
            QVERIFY(store.setString(QStringLiteral("tarvo.onboarding.email"),
                                    QStringLiteral("ada@halvern.io")));
            QVERIFY(SiteSettingsStore(sites).setPermission(QStringLiteral("a.example"),
                                                           QStringLiteral("camera"), true));
        }
        const QByteArray before = readAll(path);
        const QByteArray sitesBefore = readAll(sites);
        fillUp(dir.path());

        // A new store, built when the disk is already full: reading still works, and it starts
        // from the saved email.
        PreferenceStore store(path);
        QSignalSpy failed(&store, &PreferenceStore::saveFailed);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not saved")));
        // The value alone is 8000 bytes, more than the block size used for filling, so the new
        // content cannot slip into space the old file already has.
        QVERIFY(!store.setString(QStringLiteral("tarvo.window.geometry"),
                                 QString(8000, QLatin1Char('g'))));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed[0][0].value<WriteProblem>(), WriteProblem::diskFull);
        // The old bytes are intact, so a failed save does not truncate the file first.
        QCOMPARE(readAll(path), before);
        QCOMPARE(store.getString(QStringLiteral("tarvo.window.geometry"))->size(), 8000);
        // The two settings files and the filler. Hidden files are counted too, so a temporary file
        // left behind by the failed save would show up here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not saved")));
        // The zoom works out as 1.0 + 0.001 * 4000 = 5.0; it is the write that must fail, and the
        // old bytes must stay.
        QVERIFY(!SiteSettingsStore(sites).setZoom(QStringLiteral("a.example"),
                                                  1.0 + 1e-3 * QString(4000, u'z').size()));
        QCOMPARE(readAll(sites), sitesBefore);

        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("filler"))));
        // A different key is set, yet the geometry that failed earlier must reach the file with
        // it: a save writes everything held in memory, not just the latest change.
        QVERIFY(store.setBool(QStringLiteral("tarvo.onboarding.google"), true));
        PreferenceStore reread(path);
        QCOMPARE(reread.getString(QStringLiteral("tarvo.window.geometry"))->size(), 8000);
        QCOMPARE(reread.getBool(QStringLiteral("tarvo.onboarding.google")), true);
        QCOMPARE(reread.getString(QStringLiteral("tarvo.onboarding.email")),
                 QStringLiteral("ada@halvern.io"));
        // Unmounted before the temporary folder goes out of scope and removes itself.
        QVERIFY(test::unmountScratchFileSystem(dir.path()));
    }

    // A read-only config: said once, with where, and the values hold for the run.
    void readOnlyConfigIsToldOnce() {
        QTemporaryDir dir;
        QVERIFY(test::mountScratchFileSystem(dir.path(), 64 * 1024));
        const QString path = dir.filePath(QStringLiteral("tarvo.conf"));
        {
            // The file must exist before the remount, since nothing can be created afterwards.
            PreferenceStore store(path);
            QVERIFY(store.setBool(QStringLiteral("tarvo.onboarding.google"), false));
        }
        QVERIFY(test::remountScratchFileSystem(dir.path(), true));

        PreferenceStore store(path);
        QWidget window;
        window.resize(880, 600);
        window.show();
        // start() is not called here: the message comes from the failed save, so the notice has to
        // exist before it.
        SettingsFileNotice notice(&store, &window, nullptr);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not saved")));
        QVERIFY(!store.setBool(QStringLiteral("tarvo.onboarding.google"), true));
        QCOMPARE(store.getBool(QStringLiteral("tarvo.onboarding.google")), true);
        const QString told = notice.lastMessage();
        // The path is part of the message, so that the user knows which file is meant.
        QVERIFY2(told.startsWith(QStringLiteral("TARVO could not save its settings: ") + path),
                 qPrintable(told));
        QVERIFY(told.contains(QStringLiteral("Changes last until TARVO quits.")));
        QCOMPARE(TarvoSnack::current(&window)->message(), told);
        TarvoSnack::current(&window)->dismiss();
        // The message does not have to vanish at once, so this waits. It must be gone before the
        // second failure, or the check below would find the old one.
        QTRY_VERIFY(!TarvoSnack::current(&window));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not saved")));
        // The second failure is still logged and returned, but no new message appears in the
        // window.
        QVERIFY(!store.setString(QStringLiteral("tarvo.onboarding.email"), QStringLiteral("a@b")));
        QVERIFY(!TarvoSnack::current(&window));
        QVERIFY(test::remountScratchFileSystem(dir.path(), false));
        QVERIFY(test::unmountScratchFileSystem(dir.path()));
    }

    // In the expected texts %1 stands for the path of the set-aside copy, which is known only once
    // the test has made its folder.
    void noticeSaysWhatWasReset_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("said");
        const QByteArray whole = signedInFile();
        // Not one key can be read, so the notice speaks of all settings.
        QTest::newRow("everything") << QByteArray("\x01\x02\x03\n")
                                    << "TARVO could not read its settings file (the file is "
                                       "damaged); it was kept as %1. All settings were reset.";
        // The sign-in, space and window lines are lost too, but "tarvo.onb" is all that remains of
        // them. With no full key left to go by, the notice says "some".
        QTest::newRow("cut where nothing is named")
            << whole.left(whole.indexOf("tarvo.onboarding.goo") + 9)
            << "TARVO could not read its settings file (the file is damaged); it was kept as "
               "%1. Some settings were reset.";
        // The space's line loses its equals sign and the sign-in value gets a quote that is not
        // closed. Both key names are still legible, so the notice can say what they were.
        QByteArray garbled = whole;
        garbled.replace("tarvo.onboarding.ws_id=", "tarvo.onboarding.ws_id\x01");
        garbled.replace("tarvo.onboarding.google=true", "tarvo.onboarding.google=\"tr");
        QTest::newRow("sign-in and space garbled")
            << garbled
            << "TARVO could not read its settings file (the file is damaged); it was kept as "
               "%1. These settings were reset: your sign-in, your chosen space.";
        // Cut right after the opening quote of the geometry: the key is there, its value is not,
        // and all other lines are whole.
        QTest::newRow("only the place")
            << whole.left(whole.indexOf("10,20"))
            << "TARVO could not read its settings file (the file is damaged); it was kept as "
               "%1. These settings were reset: the window's place.";
    }
    void noticeSaysWhatWasReset() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tarvo.conf"));
        writeAll(path, bytes);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("moved to")));
        PreferenceStore store(path, nullptr, kClock);
        QWidget window;
        window.show();
        SettingsFileNotice notice(&store, &window, nullptr);
        // The load report is from before the notice existed, so it is start() that shows it, not a
        // signal from the store.
        notice.start();
        QCOMPARE(notice.lastMessage(), said.arg(path + kBrokenSuffix));
        QCOMPARE(TarvoSnack::current(&window)->message(), notice.lastMessage());
    }

    // A damaged site-settings file is kept before the next answer is written over it.
    void damagedSiteSettingsAreKept() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("site-settings.json"));
        // Ends in the middle of a name, so the JSON as a whole does not parse, although the camera
        // answer in it is complete.
        const QByteArray cut =
            QByteArrayLiteral("{\"hosts\":{\"a.example\":{\"permissions\":{\"camera\":true},\"zo");
        writeAll(path, cut);
        SiteSettingsStore store(path, kClock);
        // The damaged file does not stop the store: a host without a readable entry has the normal
        // zoom of 1.0.
        QCOMPARE(store.zoomFor(QStringLiteral("a.example")), 1.0);
        QVERIFY(store.setZoom(QStringLiteral("b.example"), 1.5));
        // The copy holds the cut bytes, so the camera answer can still be found there after the
        // new file is written.
        QCOMPARE(readAll(path + kBrokenSuffix), cut);
        QCOMPARE(store.zoomFor(QStringLiteral("b.example")), 1.5);
        // An empty file is no damage: nothing to keep.
        writeAll(path, {});
        QVERIFY(store.setZoom(QStringLiteral("b.example"), 1.25));
        // The settings file and the one copy made earlier; emptying the file added no other.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }
};

TARVO_PRIVATE_MOUNTS_TEST_MAIN(SettingsFilesTest)
#include "test_settings_files.moc"
