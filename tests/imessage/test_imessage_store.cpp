/*
 * Checks reading a Messages database through SQLite: access probe, chat list with its cache,
 * message rows, text recovered from archived bytes, date conversion and the watcher for new rows.
 * MessagesFixture writes over its own connection while the store under test reads the same path,
 * so a commit by the fixture looks to the store like one from another program. The watcher takes
 * its starting position when watching starts; timer ticks or pollOnce then deliver the rows after
 * it and move the position on. Tests that need the timer must let the event loop run, which the
 * QTRY macros do.
 */
#include "imessage/attributed_body.h"
#include "imessage/imessage_store.h"
#include "support/messages_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sqlite3.h>
#include <thread>
#include <vector>

using tarvo::engine::Value;
using tarvo::host::IMessageStore;
using tarvo::testing::MessagesFixture;

namespace {

// The watcher tests tick fast; the interval itself is the store's default.
constexpr std::chrono::milliseconds tick{50};

} // namespace

class IMessageStoreTest : public QObject {
    Q_OBJECT

private:
    // One directory lasts for all the tests, and many of them use the same chat.db in it. That
    // works because a new MessagesFixture starts an empty database in place of the file it finds,
    // so exact counts do not depend on which tests ran before.
    QTemporaryDir dir_;
    QString dbPath() const { return dir_.filePath(QStringLiteral("chat.db")); }

private Q_SLOTS:
    void probeReportsMissingAndUnreadableDatabases() {
        IMessageStore missing(dir_.filePath(QStringLiteral("nowhere/chat.db")));
        const Value::Map probe = missing.probeAccess();
        QCOMPARE(probe.value(QStringLiteral("exists")), Value(false));
        QCOMPARE(probe.value(QStringLiteral("readable")), Value(false));
        QCOMPARE(probe.value(QStringLiteral("error")),
                 Value(QStringLiteral("Messages database not found at %1. Choose it in TARVO's "
                                      "iMessage card.")
                           .arg(missing.databasePath())));
        QCOMPARE(probe.value(QStringLiteral("path")), Value(missing.databasePath()));
        // A missing database is a failed read, not an empty list, so a caller can tell it from a
        // database without chats.
        QVERIFY(!missing.listRecentChats(40).ok());

        // A directory in its place cannot be opened at all.
        const QString folder = dir_.filePath(QStringLiteral("folder.db"));
        QDir().mkpath(folder);
        const Value::Map unopenable = IMessageStore(folder).probeAccess();
        // Exists and readable are separate answers: here something is at the path but cannot be
        // opened, while the missing file above has both false.
        QCOMPARE(unopenable.value(QStringLiteral("exists")), Value(true));
        QCOMPARE(unopenable.value(QStringLiteral("readable")), Value(false));
        QVERIFY(unopenable.value(QStringLiteral("error"))
                    .toString()
                    .endsWith(QStringLiteral(". Check that TARVO may read this file.")));

        // Opens lazily, then refuses the query.
        const QString garbage = dir_.filePath(QStringLiteral("garbage.db"));
        QFile file(garbage);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 4096 letters carry no SQLite header. SQLite does not look at the content until the first
        // statement, so the open succeeds and the error appears in the query.
        file.write(QByteArray(4096, 'x'));
        file.close();
        IMessageStore notDatabase(garbage);
        QCOMPARE(notDatabase.probeAccess().value(QStringLiteral("error")),
                 Value("Cannot query the Messages database (file is not a database). Check that "
                       "TARVO may read this file."));
        const auto chats = notDatabase.listRecentChats(10);
        QVERIFY(!chats.ok());
        // The kind separates a file that opened but failed in a query from one that did not open.
        // The text here is SQLite's bare message, which the probe above wraps in advice for the
        // user.
        QCOMPARE(chats.error().kind, tarvo::host::StoreError::Kind::Query);
        QCOMPARE(chats.error().text, QStringLiteral("file is not a database"));
    }

    void probeCountsMessagesWithoutWriting() {
        {
            MessagesFixture fixture(dbPath());
            const qint64 chat = fixture.addChat(QStringLiteral("iMessage;-;+15550001"),
                                                QStringLiteral("+15550001"));
            fixture.addMessage(
                {QStringLiteral("m1"), QStringLiteral("one"), {}, 0, false, 1, {chat}});
            fixture.addMessage(
                {QStringLiteral("m2"), QStringLiteral("two"), {}, 0, true, 2, {chat}});
        }
        // Taken after the fixture's block has ended, so nothing of the fixture's own writing can
        // fall between this copy and the comparison below.
        const QByteArray before = [&] {
            QFile f(dbPath());
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        IMessageStore store(dbPath());
        const Value::Map probe = store.probeAccess();
        QCOMPARE(probe.value(QStringLiteral("readable")), Value(true));
        QCOMPARE(probe.value(QStringLiteral("exists")), Value(true));
        QCOMPARE(probe.value(QStringLiteral("messageCount")), Value(qint64(2)));
        // The error key is absent on success rather than empty, so its presence alone marks a
        // failure.
        QVERIFY(!probe.contains(QStringLiteral("error")));
        QFile after(dbPath());
        after.open(QIODevice::ReadOnly);
        QCOMPARE(after.readAll(), before);
        // SQLite leaves these side files next to a database it is writing to. They are looked for
        // while the store is still open, since closing could remove them.
        QVERIFY(!QFile::exists(dbPath() + QStringLiteral("-journal")) &&
                !QFile::exists(dbPath() + QStringLiteral("-wal")));
    }

    void listsNewestConversationFirstWithTheirLastMessage() {
        MessagesFixture fixture(dbPath());
        const qint64 alice = fixture.addHandle(QStringLiteral("+15551230001"));
        const qint64 group = fixture.addChat(QStringLiteral("iMessage;+;chat42"),
                                             QStringLiteral("chat42"), QStringLiteral("Ops"), 43);
        const qint64 direct = fixture.addChat(QStringLiteral("iMessage;-;+15551230001"),
                                              QStringLiteral("+15551230001"));
        fixture.addMessage({QStringLiteral("g1"),
                            QStringLiteral("older in group"),
                            {},
                            alice,
                            false,
                            700000000,
                            {group}});
        fixture.addMessage(
            {QStringLiteral("d1"), QStringLiteral("hello"), {}, alice, false, 700000100, {direct}});
        const QString longBody = QString(300, QLatin1Char('a'));
        // Handle 0 stands for no sender row, as in a message of one's own, and must come out as an
        // empty handle below.
        fixture.addMessage({QStringLiteral("g2"), longBody, {}, 0, true, 700000200, {group}});

        IMessageStore store(dbPath());
        const auto chats = store.listRecentChats(40);
        QVERIFY(chats.ok());
        // Three messages give two entries, one for each chat. The group comes first because its g2
        // at 700000200 is newer than d1 at 700000100, although its g1 is the oldest of all.
        QCOMPARE(chats.value().size(), 2);
        const Value first = chats.value().at(0);
        QCOMPARE(first[QStringLiteral("chatGuid")], Value("iMessage;+;chat42"));
        QCOMPARE(first[QStringLiteral("chatIdentifier")], Value("chat42"));
        QCOMPARE(first[QStringLiteral("displayName")], Value("Ops"));
        QCOMPARE(first[QStringLiteral("style")], Value(43));
        QCOMPARE(first[QStringLiteral("lastGuid")], Value("g2"));
        // The list carries a preview: the 300 letters are cut to 280.
        QCOMPARE(first[QStringLiteral("lastBody")].toString().size(), 280);
        QCOMPARE(first[QStringLiteral("isFromMe")], Value(true));
        QCOMPARE(first[QStringLiteral("handle")], Value(""));
        // The stored 700000200 counts seconds from 2001, so 978307200 is added to reach the Unix
        // epoch, and 1678307400 seconds become milliseconds.
        QCOMPARE(first[QStringLiteral("ts")], Value(qint64(1678307400000)));
        const Value second = chats.value().at(1);
        // A chat without a name gives an empty string, so the key can be read without a check for
        // null.
        QCOMPARE(second[QStringLiteral("displayName")], Value(""));
        QCOMPARE(second[QStringLiteral("handle")], Value("+15551230001"));
        QCOMPARE(second[QStringLiteral("lastBody")], Value("hello"));

        // The same message read as a message is not cut.
        const auto messages = store.messagesAfter(0, 50);
        QVERIFY(messages.ok());
        QCOMPARE(messages.value().last()[QStringLiteral("body")], Value(longBody));
    }

    void chatListSeesEveryCommitAndReplacedFile() {
        // Held by pointer so that the test can close this database midway and put another in its
        // place.
        auto fixture = std::make_unique<MessagesFixture>(dbPath());
        const qint64 a = fixture->addChat(QStringLiteral("iMessage;-;a"), QStringLiteral("a"));
        const qint64 b = fixture->addChat(QStringLiteral("iMessage;-;b"), QStringLiteral("b"));
        fixture->addMessage(
            {QStringLiteral("a1"), QStringLiteral("first"), {}, 0, false, 100, {a}});
        fixture->addMessage(
            {QStringLiteral("b1"), QStringLiteral("second"), {}, 0, false, 200, {b}});
        IMessageStore store(dbPath());
        // Reduces a list to the guids of the last messages, in order. A failed read gives an empty
        // list, which then fails the comparison.
        const auto lastGuids = [&store](int limit) {
            QStringList guids;
            const auto chats = store.listRecentChats(limit);
            if (chats.ok()) {
                for (const Value& chat : chats.value())
                    guids << chat[QStringLiteral("lastGuid")].toString();
            }
            return guids;
        };
        // Known without reading only once read, and then the very list the store hands out.
        QVERIFY(!store.cachedRecentChats(40));
        QCOMPARE(lastGuids(40), QStringList({QStringLiteral("b1"), QStringLiteral("a1")}));
        QCOMPARE(lastGuids(40), QStringList({QStringLiteral("b1"), QStringLiteral("a1")}));
        // A limit of 1 read after 40 must give one entry, so a list kept for one limit is not
        // handed out for another.
        QCOMPARE(lastGuids(1), QStringList({QStringLiteral("b1")}));
        const auto cached = store.cachedRecentChats(40);
        // isSharedWith is true only if both lists use the same storage, so this shows that an
        // unchanged database is answered from the kept list and not from an equal one read again.
        QVERIFY(cached && cached->isSharedWith(store.listRecentChats(40).value()));

        // Another connection commits: the next list has it, for every limit read before.
        fixture->addMessage(
            {QStringLiteral("a2"), QStringLiteral("third"), {}, 0, false, 300, {a}});
        // Both limits were read before the commit, so both kept lists must lapse, not just the one
        // last used.
        QVERIFY(!store.cachedRecentChats(40));
        QVERIFY(!store.cachedRecentChats(1));
        QCOMPARE(lastGuids(40), QStringList({QStringLiteral("a2"), QStringLiteral("b1")}));
        QCOMPARE(lastGuids(1), QStringList({QStringLiteral("a2")}));

        // Read from several threads at once, so several connections stay open with their lists;
        // after the next commit every one of them answers with it.
        const auto readTogether = [&] {
            // Each thread writes to its own element of a vector whose size does not change, so no
            // lock is needed. The joins below come before the result is read.
            std::vector<QStringList> seen(4);
            std::vector<std::thread> threads;
            for (int t = 0; t < 4; ++t) {
                threads.emplace_back([&, t] {
                    // Repeating the read makes the threads overlap, so that they need connections
                    // at the same time. The slot keeps the last answer.
                    for (int i = 0; i < 20; ++i)
                        seen[t] = lastGuids(40);
                });
            }
            for (auto& thread : threads)
                thread.join();
            return seen;
        };
        // Run for its effect on the store; the result is not used. The commit that follows then
        // meets connections that already hold the older list.
        readTogether();
        fixture->addMessage(
            {QStringLiteral("b2"), QStringLiteral("fourth"), {}, 0, false, 400, {b}});
        for (const QStringList& guids : readTogether())
            QCOMPARE(guids, QStringList({QStringLiteral("b2"), QStringLiteral("a2")}));

        // A new database in the file's place, as when the file is restored: the new one is read.
        fixture.reset();
        MessagesFixture replaced(dbPath());
        const qint64 c = replaced.addChat(QStringLiteral("iMessage;-;c"), QStringLiteral("c"));
        // Date 50 is older than any message of the earlier database. If the old rows were still
        // being read, b2 or a2 would come before c1.
        replaced.addMessage({QStringLiteral("c1"), QStringLiteral("fresh"), {}, 0, false, 50, {c}});
        QVERIFY(!store.cachedRecentChats(40));
        QCOMPARE(lastGuids(40), QStringList({QStringLiteral("c1")}));

        // A writer holds the file locked: the cached list is not vouched for, and asking waits
        // for no lock (the reader stays usable once it is released).
        {
            sqlite3* writer = nullptr;
            QCOMPARE(sqlite3_open(dbPath().toUtf8().constData(), &writer), SQLITE_OK);
            // An exclusive transaction shuts out readers on other connections, so the store cannot
            // find out whether its list is still current and has to answer with nothing.
            QCOMPARE(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
            QVERIFY(!store.cachedRecentChats(40));
            // The rollback changes no data, so the list read before the lock is current again and
            // is expected back below.
            sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(writer);
        }
        QVERIFY(store.cachedRecentChats(40));

        // Gone altogether: an error, not the last list read.
        QVERIFY(QFile::remove(dbPath()));
        // On Unix a deleted file stays readable through a connection that is already open, so the
        // store has to notice that the path is gone instead of trusting its connection.
        QVERIFY(!store.listRecentChats(40).ok());
    }

    void lastBodyCutKeepsWholeCharacters() {
        MessagesFixture fixture(dbPath());
        const qint64 chat = fixture.addChat(QStringLiteral("c"), QStringLiteral("c"));
        // 279 letters and an emoji made of a surrogate pair: the emoji is the 280th character.
        const QString body =
            QString(279, QLatin1Char('b')) + QStringLiteral("\U0001F600") + QStringLiteral("tail");
        fixture.addMessage({QStringLiteral("e1"), body, {}, 0, false, 1, {chat}});
        const auto chats = IMessageStore(dbPath()).listRecentChats(1);
        // The expected text has 280 characters but 281 UTF-16 units, as the emoji takes two. A cut
        // at 280 units would keep half of the pair and leave an invalid string.
        QCOMPARE(chats.value().at(0)[QStringLiteral("lastBody")].toString(),
                 QString(279, QLatin1Char('b')) + QStringLiteral("\U0001F600"));
    }

    void clampsTheLimit_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("expected");
        // Limits are held between 1 and 200: -5 and 0 become 1, 150 stays, and 1000 becomes 200.
        QTest::newRow("negative") << -5 << 1;
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("two") << 2 << 2;
        QTest::newRow("in range") << 150 << 150;
        QTest::newRow("over") << 1000 << 200;
    }
    void clampsTheLimit() {
        QFETCH(int, limit);
        QFETCH(int, expected);
        // The function runs once for each data row. The static flag has the large database built
        // on the first run and reused by the others, which works because dir_ outlives them.
        static bool built = false;
        const QString path = dir_.filePath(QStringLiteral("many.db"));
        if (!built) {
            MessagesFixture fixture(path);
            // More than 200 chats are needed here; with fewer, the last row could not tell the cap
            // from a database that has simply run out.
            fixture.fillBulk(600, 250);
            built = true;
        }
        const auto chats = IMessageStore(path).listRecentChats(limit);
        QVERIFY(chats.ok());
        QCOMPARE(chats.value().size(), expected);
    }

    void bodyComesFromTheTypedStreamWhenTextIsEmpty() {
        MessagesFixture fixture(dbPath());
        const qint64 chat = fixture.addChat(QStringLiteral("c"), QStringLiteral("c"));
        const QByteArray archived = MessagesFixture::typedStreamBody("Hello from the typed stream");
        // Three cases in row order: empty text with an archive, null text with an archive, and
        // neither. Empty and null must both lead to the archive, and having neither gives an empty
        // body rather than an error.
        fixture.addMessage({QStringLiteral("t1"), QString(), archived, 0, false, 1, {chat}});
        fixture.addMessage({QStringLiteral("t2"), std::nullopt, archived, 0, false, 2, {chat}});
        fixture.addMessage({QStringLiteral("t3"), std::nullopt, {}, 0, false, 3, {chat}});
        const auto messages = IMessageStore(dbPath()).messagesAfter(0, 10);
        QVERIFY(messages.ok());
        QCOMPARE(messages.value().at(0)[QStringLiteral("body")],
                 Value("Hello from the typed stream"));
        QCOMPARE(messages.value().at(1)[QStringLiteral("body")],
                 Value("Hello from the typed stream"));
        QCOMPARE(messages.value().at(2)[QStringLiteral("body")], Value(""));
    }

    void extractsPrintableRuns_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected"); // "<none>" for no text
        QTest::newRow("typed stream")
            << MessagesFixture::typedStreamBody("Meet at the station") << "Meet at the station";
        // Bytes that are valid UTF-8 as a whole come back unchanged, so even the class name
        // NSString stays. The splitting into runs in the rows below applies to input with bytes
        // that do not decode.
        QTest::newRow("whole utf-8 unchanged")
            << QByteArray("caf\xc3\xa9 NSString x")
            << QString::fromUtf8(QByteArray("caf\xc3\xa9 NSString x")); // bytes, decoded
        // Eight characters is the shortest run that counts: 1234567 is dropped and abcdefgh is
        // kept.
        QTest::newRow("seven bytes dropped, eight kept") << QByteArray("\xff"
                                                                       "1234567"
                                                                       "\xff"
                                                                       "abcdefgh"
                                                                       "\xff")
                                                         << "abcdefgh";
        QTest::newRow("runs joined by one space") << QByteArray("\x81"
                                                                "first run"
                                                                "\x82"
                                                                "second run"
                                                                "\x83")
                                                  << "first run second run";
        // The header and the class name are both longer than eight characters, so length alone
        // would keep them; they have to be recognised and left out.
        QTest::newRow("class names and header dropped") << QByteArray("\x84"
                                                                      "xxstreamtypedxx"
                                                                      "\x84"
                                                                      "NSDictionary"
                                                                      "\x84"
                                                                      "keep this"
                                                                      "\x84")
                                                        << "keep this";
        // A run counts once an unprintable byte closes it. The last one has 14 characters, well
        // over the minimum, and is still left out.
        QTest::newRow("open run at the end ignored") << QByteArray("\xff"
                                                                   "finished run"
                                                                   "\xff"
                                                                   "unfinished run")
                                                     << "finished run";
        // The single byte 0xE9 is not valid UTF-8 and ends the run. "Ren" is then too short with 3
        // characters, while "e is coming" has 11 and stays.
        QTest::newRow("accent splits the text") << QByteArray("\xff"
                                                              "Ren\xe9"
                                                              "e is coming"
                                                              "\xff")
                                                << "e is coming";
        QTest::newRow("nothing printable") << QByteArray("\xff\xfe\x01") << "<none>";
        // This text is 44 characters long, and 44 is the code of a comma. The length byte is
        // therefore printable and joins the run as "+,The deploy", so the plus and the comma must
        // be removed as a prefix.
        const QByteArray longText("The deploy is done, the dashboards are green");
        QTest::newRow("printable length byte is not text")
            << QByteArray("\x84\x01+") + char(longText.size()) + longText + QByteArray("\x86")
            << QString::fromLatin1(longText);
        // The character after the plus is a 1 with code 49, but just 13 characters follow it. The
        // number does not match the length, so the plus belongs to the text.
        QTest::newRow("a plus that is no length prefix stays")
            << QByteArray("\xff+1 for the plan\xff") << "+1 for the plan";
    }
    void extractsPrintableRuns() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        const auto text =
            tarvo::host::extractPlaintext(std::string_view(bytes.constData(), bytes.size()));
        QCOMPARE(text ? QString::fromStdString(*text) : QStringLiteral("<none>"), expected);
    }

    void convertsDates_data() {
        QTest::addColumn<qint64>("date");
        QTest::addColumn<qint64>("ts");
        QTest::newRow("seconds") << qint64(700000000) << qint64(1678307200000);
        QTest::newRow("nanoseconds") << qint64(700000000000000000) << qint64(1678307200000);
        // The size of the value decides its unit: below 1000000000000 it is seconds, from there on
        // nanoseconds. This row and the next sit on either side of that edge, and the next one is
        // 1000 seconds after the start of 2001.
        QTest::newRow("largest seconds") << qint64(999999999999) << qint64(1000978307199000);
        QTest::newRow("smallest nanoseconds") << qint64(1000000000000) << qint64(978308200000);
        QTest::newRow("epoch") << qint64(0) << qint64(978307200000);
        // Negative values count back from 2001: one day less gives 978307200 - 86400 = 978220800
        // seconds.
        QTest::newRow("before 2001") << qint64(-86400) << qint64(978220800000);
    }
    void convertsDates() {
        QFETCH(qint64, date);
        QFETCH(qint64, ts);
        QCOMPARE(tarvo::host::messagesDateToUnixMillis(date), ts);
    }

    void messageInTwoChatsIsDeliveredOncePerChat() {
        MessagesFixture fixture(dbPath());
        const qint64 a = fixture.addChat(QStringLiteral("chat-a"), QStringLiteral("a"));
        const qint64 b = fixture.addChat(QStringLiteral("chat-b"), QStringLiteral("b"));
        fixture.addMessage(
            {QStringLiteral("shared"), QStringLiteral("to both"), {}, 0, false, 1, {a, b}});
        fixture.addMessage(
            {QStringLiteral("orphan"), QStringLiteral("no chat"), {}, 0, false, 2, {}});
        const auto messages = IMessageStore(dbPath()).messagesAfter(0, 50);
        QVERIFY(messages.ok());
        // Two rows for the shared message, one for each chat, and one for the message without a
        // chat, which must not vanish just because it has no chat to join.
        QCOMPARE(messages.value().size(), 3);
        QStringList chats;
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(messages.value().at(i)[QStringLiteral("guid")], Value("shared"));
            chats << messages.value().at(i)[QStringLiteral("chatGuid")].toString();
        }
        // The order of the two chats within one message is not part of what is checked, so the
        // names are sorted before the comparison.
        chats.sort();
        QCOMPARE(chats, QStringList({QStringLiteral("chat-a"), QStringLiteral("chat-b")}));
        QCOMPARE(messages.value().at(2)[QStringLiteral("chatGuid")], Value(""));
    }

    void watcherDeliversNewRowsOnce() {
        MessagesFixture fixture(dbPath());
        const qint64 chat = fixture.addChat(QStringLiteral("chat-w"), QStringLiteral("w"));
        // Stored before watching starts, so its row lies at the starting position and must not be
        // delivered. The exact lists below would show it.
        fixture.addMessage(
            {QStringLiteral("old"), QStringLiteral("before watching"), {}, 0, false, 1, {chat}});

        IMessageStore store(dbPath(), tick);
        QStringList first;
        QStringList delivered;
        store.startWatching(
            [&first](const Value::Map& m) { first << m.value(QStringLiteral("guid")).toString(); });
        // A second start keeps one timer and only the second callback.
        store.startWatching([&delivered](const Value::Map& m) {
            delivered << m.value(QStringLiteral("guid")).toString();
        });
        // A replaced timer may still be a child of the store until the event loop deletes it, so
        // active timers are counted rather than all of them.
        const auto timers = store.findChildren<QTimer*>();
        const auto isActive = [](QTimer* t) { return t->isActive(); };
        QCOMPARE(std::count_if(timers.begin(), timers.end(), isActive), 1);
        QTimer* timer = *std::find_if(timers.begin(), timers.end(), isActive);
        QCOMPARE(timer->intervalAsDuration(), tick);

        fixture.addMessage(
            {QStringLiteral("new1"), QStringLiteral("first new"), {}, 0, false, 2, {chat}});
        fixture.addMessage(
            {QStringLiteral("new2"), QStringLiteral("second new"), {}, 0, true, 3, {chat}});
        QTRY_COMPARE_WITH_TIMEOUT(
            delivered, QStringList({QStringLiteral("new1"), QStringLiteral("new2")}), 5000);
        // Waiting for two further ticks gives a repeated delivery the chance to happen before the
        // list is compared again.
        QSignalSpy ticks(timer, &QTimer::timeout);
        QTRY_VERIFY(ticks.size() >= 2); // two more ticks
        QCOMPARE(delivered, QStringList({QStringLiteral("new1"), QStringLiteral("new2")}));
        QVERIFY(first.isEmpty());

        // QPointer turns null when the timer is destroyed. That may happen later in the event
        // loop, so the check below waits for it.
        const QPointer<QTimer> stopped(timer);
        store.stopWatching();
        QVERIFY(!store.isWatching());
        fixture.addMessage(
            {QStringLiteral("new3"), QStringLiteral("unwatched"), {}, 0, false, 4, {chat}});
        // Its timer goes, and no other is left that could deliver.
        QTRY_VERIFY(!stopped);
        const auto left = store.findChildren<QTimer*>();
        QVERIFY(std::none_of(left.begin(), left.end(), isActive));
        QCOMPARE(delivered.size(), 2);
        // The rows are old, new1 and new2. The position stays at 3 because new3, row 4, was
        // written after the stop.
        QCOMPARE(store.lastRowId(), qint64(3));
    }

    // The next tick starts after the last delivered ROWID, so a tick that ends inside one
    // message's rows (one per chat) would lose the rest of them.
    void watcherNeverCutsAMessagesRows_data() {
        QTest::addColumn<int>("before"); // one-chat messages ahead of the shared one
        QTest::addColumn<int>("chats");  // chats the shared message belongs to
        // With 49 single rows in front, row 50 is the first of the shared message's two, so a tick
        // of 50 rows would end between them. The next case has 60 rows for one message, more than
        // such a tick holds.
        QTest::newRow("straddles the batch edge") << 49 << 2;
        QTest::newRow("more chats than a batch") << 0 << 60;
    }
    void watcherNeverCutsAMessagesRows() {
        QFETCH(int, before);
        QFETCH(int, chats);
        MessagesFixture fixture(dbPath());
        QList<qint64> chatIds;
        for (int i = 0; i < chats; ++i)
            chatIds << fixture.addChat(QStringLiteral("chat-%1").arg(i), QString::number(i));

        IMessageStore store(dbPath());
        QStringList delivered;
        store.startWatching([&delivered](const Value::Map& m) {
            // The guid alone is the same for all rows of the shared message; adding the chat makes
            // each delivery distinct, so a lost or repeated one shows.
            delivered << m.value(QStringLiteral("guid")).toString() + u'/' +
                             m.value(QStringLiteral("chatGuid")).toString();
        });
        QStringList expected;
        // One transaction makes all the rows visible at once, so where a tick ends depends on the
        // rows and not on how far the writing has come.
        fixture.exec("BEGIN;");
        for (int i = 0; i < before; ++i) {
            const QString guid = QStringLiteral("single-%1").arg(i);
            fixture.addMessage({guid, QStringLiteral("x"), {}, 0, false, i, {chatIds.first()}});
            expected << guid + QStringLiteral("/chat-0");
        }
        fixture.addMessage(
            {QStringLiteral("shared"), QStringLiteral("to all"), {}, 0, false, before, chatIds});
        for (int i = 0; i < chats; ++i)
            expected << QStringLiteral("shared/chat-%1").arg(i);
        fixture.addMessage(
            {QStringLiteral("after"), QStringLiteral("y"), {}, 0, false, before + 1, {chatIds[0]}});
        expected << QStringLiteral("after/chat-0");
        fixture.exec("COMMIT;");

        // Ticks by hand; the timer's first one is 1.5 s away.
        for (int tick = 0; tick < 4; ++tick)
            store.pollOnce();
        // Sorting sets aside the order of chats within a message but keeps duplicates, so both a
        // missing and a repeated row still fail the comparison.
        delivered.sort();
        expected.sort();
        QCOMPARE(delivered, expected);
        // Message rows count from 1: the single ones, then the shared one, then the last. That
        // gives 51 for the first case and 2 for the second, however many chats the shared message
        // has.
        QCOMPARE(store.lastRowId(), qint64(before + 2));
    }

    void watcherStartsFromTheFirstRowWhenUnreadable() {
        const QString path = dir_.filePath(QStringLiteral("late.db"));
        IMessageStore store(path, tick);
        QStringList delivered;
        store.startWatching(
            [&](const Value::Map& m) { delivered << m.value(QStringLiteral("guid")).toString(); });
        // Starting on a file that does not exist yet is no error. The position is 0, so rows that
        // appear later are all new, whereas a start on a readable database skips what is already
        // there.
        QCOMPARE(store.lastRowId(), qint64(0));
        {
            MessagesFixture fixture(path);
            const qint64 chat = fixture.addChat(QStringLiteral("c"), QStringLiteral("c"));
            fixture.addMessage(
                {QStringLiteral("early"), QStringLiteral("x"), {}, 0, false, 1, {chat}});
        }
        // The store has to open the database on a later tick, since there was nothing to open when
        // watching began.
        QTRY_COMPARE_WITH_TIMEOUT(delivered, QStringList({QStringLiteral("early")}), 5000);
    }
};

QTEST_GUILESS_MAIN(IMessageStoreTest)
#include "test_imessage_store.moc"
