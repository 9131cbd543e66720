/*
 * Runs a real IMessageApiServer on a loopback port and checks its HTTP answers, with a fake script
 * runner recording what would have been sent. The shared fixture is built once over a small chat
 * database, and most tests write raw request bytes through exchange(), which returns the split
 * answer. A few tests skip the socket and call the query parser, the request parser or ApiRouter
 * directly. Waiting on a socket here runs no event loop, so the server has to answer from threads
 * of its own. The server, the database and the fake are shared by the tests, so what one test
 * leaves behind is seen by those declared after it.
 */
#include "fake_osascript.h"
#include "imessage/api_router.h"
#include "imessage/apple_script_runner.h"
#include "imessage/http_request.h"
#include "imessage/imessage_api_server.h"
#include "imessage/imessage_sender.h"
#include "imessage/imessage_store.h"
#include "imessage/loopback_listener.h"
#include "imessage/request_reader.h"
#include "support/messages_fixture.h"
#include "support/skip_or_fail.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>
#include <sys/socket.h>

using tarvo::host::ApiRouter;
using tarvo::host::IMessageApiServer;
using tarvo::host::IMessageSender;
using tarvo::host::IMessageStore;
using tarvo::testing::MessagesFixture;
using Strings = QMap<QString, QString>;

namespace {

// Eighteen ASCII characters, none of which needs percent-encoding, so the tests can paste it
// unescaped into a query string or a header. The near-miss rows in checksThePassword_data depend
// on its exact length and last character.
const QString password = QStringLiteral("tarvo-1A2B3C4D-5E6");

struct Answer {
    // Stays 0 when the connection fails or nothing comes back, so a status comparison then fails
    // on its own without a separate check.
    int status = 0;
    // Status line and headers, without the CRLF that ends the last header, because the cut is made
    // at the start of the blank-line sequence.
    QByteArray head;
    QByteArray body;
    // An empty object when the body is missing or is not a JSON object.
    QJsonObject json;
};

// Cuts the raw bytes at the first blank line. With no blank line, indexOf gives -1, left(-1)
// returns everything as the head, and the body is left empty.
Answer parseAnswer(const QByteArray& raw) {
    Answer answer;
    const qsizetype split = raw.indexOf("\r\n\r\n");
    answer.head = raw.left(split);
    answer.body = split < 0 ? QByteArray() : raw.mid(split + 4);
    // "HTTP/1.1 " is nine characters, so the three digits of the status begin at index 9. Missing
    // or non-numeric text converts to 0.
    answer.status = raw.mid(9, 3).toInt();
    answer.json = QJsonDocument::fromJson(answer.body).object();
    return answer;
}

// Long enough for any answer given at once, short of the wait for a request that never ends.
constexpr int beforeDeadlineMs = tarvo::host::LoopbackListener::requestDeadlineMs - 2000;

// One connection: write the request, optionally half-close, read to the end.
Answer exchange(quint16 port, const QByteArray& request, bool halfClose = false,
                int waitMs = 8000) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(3000))
        return {};
    // Qt buffers writes, so the wait pushes the bytes out before a possible half-close. Shutting
    // the write side first would cut off the request.
    socket.write(request);
    socket.waitForBytesWritten(3000);
    // QTcpSocket has no call for closing just the write side, so this goes to the native
    // descriptor. The server sees end of input while the answer can still be read.
    if (halfClose)
        ::shutdown(int(socket.socketDescriptor()), SHUT_WR);
    QByteArray raw;
    // Reads until the server closes the connection. waitMs limits each silent gap, not the whole
    // exchange, so a server that keeps sending can take longer than waitMs in total.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(waitMs))
        raw += socket.readAll();
    // Bytes that arrive together with the close are still in the buffer once the state has changed
    // and the loop has ended, so they are collected here.
    raw += socket.readAll();
    return parseAnswer(raw);
}

// Builds a complete request with a matching Content-Length. The extra argument goes just before
// the blank line, so it must be whole header lines, each ended by CRLF, or it would run into the
// body.
QByteArray post(const QString& target, const QByteArray& body, const QByteArray& extra = {}) {
    return "POST " + target.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " +
           "application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" +
           extra + "\r\n" + body;
}

// Sends no Content-Length, so the server has to treat the blank line as the end of the request.
// The extra argument follows the same CRLF rule as in post().
QByteArray get(const QString& target, const QByteArray& extra = {}) {
    return "GET " + target.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
}

} // namespace

// Qt Test runs the slots in declaration order, and that order matters here:
// chatListFollowsTheDatabase adds a message that would change the order listsChats expects, so it
// has to stay after it.
class IMessageApiTest : public QObject {
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the directory declared first goes last and the
    // database file outlives the store and the server that use it.
    QTemporaryDir dir_;
    std::unique_ptr<IMessageStore> store_;
    std::unique_ptr<IMessageSender> sender_;
    std::unique_ptr<IMessageApiServer> server_;
    std::unique_ptr<FakeOsascript> fake_;
    // Filled in by initTestCase once the server listens. The data functions that read it run later
    // than initTestCase, so they see the real port.
    quint16 port_ = 0;

private Q_SLOTS:
    void initTestCase() {
        const QString path = dir_.filePath(QStringLiteral("chat.db"));
        {
            // The inner block ends the fixture's life before the store is created on the same
            // file.
            MessagesFixture fixture(path);
            const qint64 h = fixture.addHandle(QStringLiteral("+15551230001"));
            const qint64 direct = fixture.addChat(QStringLiteral("iMessage;-;+15551230001"),
                                                  QStringLiteral("+15551230001"));
            const qint64 group = fixture.addChat(QStringLiteral("iMessage;+;chat7"),
                                                 QStringLiteral("chat7"), QStringLiteral("Ops"));
            fixture.addMessage(
                {QStringLiteral("d1"), QStringLiteral("hello"), {}, h, false, 700000000, {direct}});
            // Dated 500 seconds after the direct message, which is what puts the group chat first
            // in listsChats. It is marked as sent by the user, so it has no handle and passes 0.
            fixture.addMessage({QStringLiteral("g1"),
                                QStringLiteral("standup?"),
                                {},
                                0,
                                true,
                                700000500,
                                {group}});
        }
        // The fake exists before the runner and the server are made, and cleanupTestCase removes
        // it after the server, so the server is never up without it.
        fake_ = std::make_unique<FakeOsascript>();
        store_ = std::make_unique<IMessageStore>(path);
        sender_ =
            std::make_unique<IMessageSender>(std::make_shared<tarvo::host::OsascriptRunner>());
        server_ = std::make_unique<IMessageApiServer>(*sender_, *store_, password);
        // Port 0 asks the system for any free port, so this server cannot clash with another
        // program. The real number is read back from port() afterwards.
        QVERIFY(server_->start(0));
        QVERIFY(server_->running());
        port_ = server_->port();
    }

    // Runs before each test function and each data row. Clearing the recorded scripts makes counts
    // such as "exactly one script" hold per row, and setting "ok" undoes the "denied" mode that
    // sendFailureCarriesTheScriptError leaves behind.
    void init() {
        fake_->clear();
        fake_->setMode("ok");
    }

    void parsesQueries_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<Strings>("expected");
        QTest::newRow("two pairs") << "a=1&b=2"
                                   << Strings{{QStringLiteral("a"), QStringLiteral("1")},
                                              {QStringLiteral("b"), QStringLiteral("2")}};
        // The result is a map with one value per name, so a repeated name keeps its last value.
        QTest::newRow("second wins")
            << "a=1&a=2" << Strings{{QStringLiteral("a"), QStringLiteral("2")}};
        QTest::newRow("empty piece skipped") << "a=1&&b=2"
                                             << Strings{{QStringLiteral("a"), QStringLiteral("1")},
                                                        {QStringLiteral("b"), QStringLiteral("2")}};
        QTest::newRow("name without =")
            << "flag" << Strings{{QStringLiteral("flag"), QStringLiteral("")}};
        // An equals sign with nothing before it does not make an empty name: the text after it
        // becomes a name with an empty value. With nothing after it either, as in the "only ="
        // row, the piece yields no entry.
        QTest::newRow("leading = dropped")
            << "=name" << Strings{{QStringLiteral("name"), QStringLiteral("")}};
        // The split happens at the first equals sign after the name, so the second one belongs to
        // the value.
        QTest::newRow("two = kept in value")
            << "k==v" << Strings{{QStringLiteral("k"), QStringLiteral("=v")}};
        QTest::newRow("only =") << "=" << Strings{};
        QTest::newRow("percent decoded")
            << "p=a%20b%2Bc" << Strings{{QStringLiteral("p"), QStringLiteral("a b+c")}};
        // Unlike HTML form decoding, a plus sign is not turned into a space, so a client has to
        // write a space as %20.
        QTest::newRow("plus stays plus")
            << "p=a+b" << Strings{{QStringLiteral("p"), QStringLiteral("a+b")}};
        // No two hex digits follow the percent sign, so the text is kept as it came instead of
        // being dropped or rejected.
        QTest::newRow("bad escape raw")
            << "p=100%" << Strings{{QStringLiteral("p"), QStringLiteral("100%")}};
        // The escape itself is well formed, but the byte FF cannot occur in UTF-8, so the
        // undecoded text is kept.
        QTest::newRow("bad utf-8 escape raw")
            << "p=%FF" << Strings{{QStringLiteral("p"), QStringLiteral("%FF")}};
    }
    void parsesQueries() {
        QFETCH(QString, query);
        QFETCH(Strings, expected);
        QCOMPARE(tarvo::host::parseQuery(query), expected);
    }

    void parsesRequests() {
        const auto r = tarvo::host::parseHttpRequest(
            "POST /api/v1/message?password=x HTTP/1.1\r\nHost: a\r\nX-Thing:  \t v : w \r\n"
            "x-thing: later\r\nno colon\r\n\r\nline1\r\nline2");
        QCOMPARE(r.method, QStringLiteral("POST"));
        QCOMPARE(r.path, QStringLiteral("/api/v1/message"));
        QCOMPARE(r.query, (Strings{{QStringLiteral("password"), QStringLiteral("x")}}));
        // The whole map is compared, which shows three rules at once: header names are
        // lower-cased, a later header replaces an earlier one of the same name, and a line without
        // a colon is skipped.
        QCOMPARE(r.headers, (Strings{{QStringLiteral("host"), QStringLiteral("a")},
                                     {QStringLiteral("x-thing"), QStringLiteral("later")}}));
        // Everything after the first blank line is body, including a CRLF inside it.
        QCOMPARE(r.body, QStringLiteral("line1\r\nline2"));

        // Bare line feeds do not split: one request line, no headers.
        const auto bare = tarvo::host::parseHttpRequest(
            "GET /api/v1/ping?password=x HTTP/1.1\nAuthorization: x\n\n");
        QCOMPARE(bare.path, QStringLiteral("/api/v1/ping"));
        QCOMPARE(bare.query, (Strings{{QStringLiteral("password"), QStringLiteral("x")}}));
        // The Authorization text has become part of the request line and is not a header.
        // bareLineFeedsAreOneRequestLine relies on this when it expects 401 for a password sent
        // that way.
        QVERIFY(bare.headers.isEmpty());

        // The byte FF makes the target invalid UTF-8. The method is still read, but the path falls
        // back to "/" and the query is empty.
        const auto empty = tarvo::host::parseHttpRequest("GET /x\xff HTTP/1.1\r\n\r\n");
        QCOMPARE(empty.method, QStringLiteral("GET"));
        QCOMPARE(empty.path, QStringLiteral("/"));
        QVERIFY(empty.headers.isEmpty() && empty.query.isEmpty());

        // There is no blank line here, so nothing counts as a header: everything after the first
        // line becomes the body. The request line has no target, which again gives the path "/".
        const auto headless = tarvo::host::parseHttpRequest("PUT\r\na: 1\r\nbody");
        QCOMPARE(headless.path, QStringLiteral("/"));
        QCOMPARE(headless.body, QStringLiteral("a: 1\r\nbody"));
    }

    // The password may come under any of three query names or in the Authorization header, with or
    // without "Bearer ". The value has to match in full.
    void checksThePassword_data() {
        QTest::addColumn<Strings>("query");
        QTest::addColumn<Strings>("headers");
        QTest::addColumn<bool>("pass");
        QTest::newRow("query password")
            << Strings{{QStringLiteral("password"), password}} << Strings{} << true;
        QTest::newRow("guid alias")
            << Strings{{QStringLiteral("guid"), password}} << Strings{} << true;
        QTest::newRow("token alias")
            << Strings{{QStringLiteral("token"), password}} << Strings{} << true;
        // The header key is lower-case because authorized() is given the map as parseHttpRequest
        // produces it.
        QTest::newRow("bearer") << Strings{}
                                << Strings{{QStringLiteral("authorization"),
                                            QStringLiteral("Bearer ") + password}}
                                << true;
        QTest::newRow("bare header")
            << Strings{} << Strings{{QStringLiteral("authorization"), password}} << true;
        QTest::newRow("wrong") << Strings{{QStringLiteral("password"),
                                           QStringLiteral("tarvo-1A2B3C4D-5E7")}}
                               << Strings{} << false;
        // Seventeen of the eighteen characters: a correct beginning is not enough, just as the
        // next row shows that a correct beginning with an extra character is not.
        QTest::newRow("prefix") << Strings{{QStringLiteral("password"), password.left(17)}}
                                << Strings{} << false;
        QTest::newRow("longer") << Strings{{QStringLiteral("password"),
                                            password + QStringLiteral("x")}}
                                << Strings{} << false;
        // The "Bearer " prefix is case-sensitive. In another case it is not removed, and the value
        // as a whole does not equal the password.
        QTest::newRow("lower-case bearer")
            << Strings{}
            << Strings{{QStringLiteral("authorization"), QStringLiteral("bearer ") + password}}
            << false;
        QTest::newRow("none") << Strings{} << Strings{} << false;
        // One correct credential is enough; a wrong one in the query does not overrule a right one
        // in the header.
        QTest::newRow("wrong query, right header")
            << Strings{{QStringLiteral("password"), QStringLiteral("no")}}
            << Strings{{QStringLiteral("authorization"), password}} << true;
    }
    void checksThePassword() {
        QFETCH(Strings, query);
        QFETCH(Strings, headers);
        QFETCH(bool, pass);
        const ApiRouter router(*store_, *sender_, password);
        QCOMPARE(router.authorized(query, headers), pass);
    }

    void chatGuidGivesTheAddress_data() {
        QTest::addColumn<QString>("guid");
        QTest::addColumn<QString>("address");
        QTest::newRow("one-to-one") << "iMessage;-;+15551234567"
                                    << "+15551234567";
        QTest::newRow("group unchanged") << "iMessage;+;chat123"
                                         << "iMessage;+;chat123";
        // The rows fit one rule: if the guid contains ";-;", split it at semicolons, drop empty
        // pieces and take the last. "iMessage;-;+15551234567" gives "+15551234567", while ";-;"
        // and ";;-;;" have just "-" left. The group guid contains ";+;" instead and comes back
        // whole.
        QTest::newRow("only separator") << ";-;"
                                        << "-";
        QTest::newRow("no pieces") << ";;-;;"
                                   << "-";
    }
    void chatGuidGivesTheAddress() {
        QFETCH(QString, guid);
        QFETCH(QString, address);
        // The stand-by text makes a missing result show up as a readable mismatch, while the next
        // check confirms that no guid gives no address.
        QCOMPARE(ApiRouter::chatGuidAddress(guid).value_or(QStringLiteral("(none)")), address);
        QVERIFY(!ApiRouter::chatGuidAddress(std::nullopt));
    }

    void pingAndInfoAnswerServerInfo_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("ping query") << get(QStringLiteral("/api/v1/ping?password=") + password);
        QTest::newRow("info bearer") << get(QStringLiteral("/api/v1/server/info"),
                                            "Authorization: Bearer " + password.toUtf8() + "\r\n");
        // These two paths answer whatever the method is, unlike the chat and message routes, where
        // unknownRoutesAnswer404 expects a wrong method to be refused.
        QTest::newRow("ping any method")
            << post(QStringLiteral("/api/v1/ping?guid=") + password, "");
        QTest::newRow("ping token") << get(QStringLiteral("/api/v1/ping?token=") + password);
    }
    void pingAndInfoAnswerServerInfo() {
        QFETCH(QByteArray, request);
        const Answer answer = exchange(port_, request);
        QCOMPARE(answer.status, 200);
        QVERIFY(answer.head.startsWith("HTTP/1.1 200 OK\r\n"));
        // The declared length is compared with the bytes actually received, so it has to count
        // bytes, not characters.
        QVERIFY(answer.head.contains(
            QByteArray("Content-Length: " + QByteArray::number(answer.body.size()))));
        // The closing of the connection is what ends the read loop in exchange(); a connection
        // kept open would make each call wait out its timeout.
        QVERIFY(answer.head.contains("Connection: close"));
        QCOMPARE(answer.json.value(QStringLiteral("message")).toString(),
                 QStringLiteral("Success"));
        // Comparing the whole object means an added field fails the test as much as a missing or
        // changed one.
        QCOMPARE(answer.json.value(QStringLiteral("data")).toObject(),
                 QJsonObject({{QStringLiteral("private_api"), false},
                              {QStringLiteral("helper_connected"), false},
                              {QStringLiteral("proxy_service"), QStringLiteral("tarvo")},
                              {QStringLiteral("detected_imessage"), true},
                              {QStringLiteral("server_version"), QStringLiteral("tarvo-native")}}));
    }

    // Only a request a local program makes is served: a page rebound to 127.0.0.1 names its own
    // host, a cross-site form or fetch carries its own origin. Both are refused before the
    // password is looked at, in the API's error shape; nothing is sent.
    void refusesWebPages_data() {
        QTest::addColumn<QByteArray>("host");   // empty: no Host header
        QTest::addColumn<QByteArray>("origin"); // empty: no Origin header
        QTest::addColumn<QString>("error");     // empty: served
        const QByteArray port = QByteArray::number(port_);
        const QString badHost = QStringLiteral("Host must be 127.0.0.1, localhost or [::1]");
        const QString badOrigin = QStringLiteral("Cross-origin requests are not allowed");
        QTest::newRow("loopback address and port") << "127.0.0.1:" + port << QByteArray() << "";
        QTest::newRow("localhost and port") << "LOCALHOST:" + port << QByteArray() << "";
        QTest::newRow("IPv6 loopback and port") << "[::1]:" + port << QByteArray() << "";
        QTest::newRow("no port") << QByteArray("127.0.0.1") << QByteArray() << "";
        QTest::newRow("no Host at all") << QByteArray() << QByteArray() << "";
        QTest::newRow("own origin") << "localhost:" + port << "http://localhost:" + port << "";
        QTest::newRow("rebound name") << "evil.example:" + port << QByteArray() << badHost;
        // The host has to match as a whole: starting with "localhost" is not enough.
        QTest::newRow("localhost look-alike")
            << "localhost.evil.example:" + port << QByteArray() << badHost;
        // The address is right but the port is not the one this server listens on, so the Host
        // check covers both parts.
        QTest::newRow("another port") << QByteArray("127.0.0.1:1") << QByteArray() << badHost;
        QTest::newRow("foreign origin")
            << "127.0.0.1:" + port << QByteArray("https://evil.example") << badOrigin;
        // Browsers send the literal word "null" for an opaque origin, such as a sandboxed frame.
        // It counts as a foreign origin, not as a missing header.
        QTest::newRow("null origin") << "127.0.0.1:" + port << QByteArray("null") << badOrigin;
        QTest::newRow("own host, other port")
            << "127.0.0.1:" + port << QByteArray("http://127.0.0.1:1") << badOrigin;
        // The scheme is part of an origin. This server speaks plain HTTP, so an https origin with
        // the same host and port is still a different one.
        QTest::newRow("https origin")
            << "127.0.0.1:" + port << "https://127.0.0.1:" + port << badOrigin;
    }
    void refusesWebPages() {
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, origin);
        QFETCH(QString, error);
        const QByteArray body = R"({"chatGuid":"iMessage;-;+15551230001","message":"hi"})";
        // The password is right and the message is valid, so a refusal can come from nothing but
        // Host or Origin. A browser lets a page post text/plain to another site without asking
        // first, so the content type cannot be what stops it.
        QByteArray request = "POST /api/v1/message/text?password=" + password.toUtf8() +
                             " HTTP/1.1\r\nContent-Type: text/plain\r\nContent-Length: " +
                             QByteArray::number(body.size()) + "\r\n";
        if (!host.isEmpty())
            request += "Host: " + host + "\r\n";
        if (!origin.isEmpty())
            request += "Origin: " + origin + "\r\n";
        const Answer answer = exchange(port_, request + "\r\n" + body);
        if (error.isEmpty()) {
            QCOMPARE(answer.status, 200);
            QCOMPARE(fake_->scripts().size(), 1);
            return;
        }
        QCOMPARE(answer.status, 403);
        QCOMPARE(answer.json, QJsonObject({{QStringLiteral("status"), 403},
                                           {QStringLiteral("message"), QStringLiteral("Forbidden")},
                                           {QStringLiteral("error"), error}}));
        QVERIFY(fake_->scripts().isEmpty());
    }

    void refusesAWrongPasswordOnEveryPath_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("ping") << get(QStringLiteral("/api/v1/ping?password=nope"));
        QTest::newRow("chat") << get(QStringLiteral("/api/v1/chat"),
                                     "Authorization: Bearer nope\r\n");
        QTest::newRow("send") << post(QStringLiteral("/api/v1/message/text?password=nope"), "{}");
        // An unknown path without a password gives 401, not 404, so a caller without the password
        // does not learn which paths exist.
        QTest::newRow("unknown") << get(QStringLiteral("/nowhere"));
        // The password is correct, but behind two question marks it is not recognised as the
        // password parameter.
        QTest::newRow("only question marks") << get(QStringLiteral("??password=") + password);
        QTest::newRow("not utf-8") << QByteArray("GET /api/v1/ping?password=\xff HTTP/1.1\r\n\r\n");
    }
    void refusesAWrongPasswordOnEveryPath() {
        QFETCH(QByteArray, request);
        const Answer answer = exchange(port_, request);
        QCOMPARE(answer.status, 401);
        QVERIFY(answer.head.startsWith("HTTP/1.1 401 Error\r\n"));
        QCOMPARE(answer.json,
                 QJsonObject({{QStringLiteral("status"), 401},
                              {QStringLiteral("message"), QStringLiteral("Unauthorized")},
                              {QStringLiteral("error"),
                               QStringLiteral("Missing or invalid server password")}}));
        QVERIFY(fake_->scripts().isEmpty());
    }

    void unknownRoutesAnswer404_data() {
        QTest::addColumn<QByteArray>("request");
        // The right password gets these requests past the 401 check, so the 404 comes from
        // routing, which matches path and method exactly, including letter case and a trailing
        // slash.
        const QString q = QStringLiteral("?password=") + password;
        QTest::newRow("GET on send") << get(QStringLiteral("/api/v1/message/text") + q);
        QTest::newRow("POST on chat") << post(QStringLiteral("/api/v1/chat") + q, "{}");
        QTest::newRow("lower-case post")
            << ("post /api/v1/message" + q.toUtf8() + " HTTP/1.1\r\n\r\n");
        QTest::newRow("trailing slash") << get(QStringLiteral("/api/v1/chat/") + q);
        QTest::newRow("GET on chat/query") << get(QStringLiteral("/api/v1/chat/query") + q);
    }
    void unknownRoutesAnswer404() {
        QFETCH(QByteArray, request);
        const Answer answer = exchange(port_, request);
        QCOMPARE(answer.status, 404);
        QCOMPARE(answer.json, QJsonObject({{QStringLiteral("status"), 404},
                                           {QStringLiteral("message"), QStringLiteral("Not found")},
                                           {QStringLiteral("hint"),
                                            QStringLiteral("TARVO native iMessage host")}}));
    }

    void listsChats() {
        const Answer answer =
            exchange(port_, get(QStringLiteral("/api/v1/chat?password=") + password));
        QCOMPARE(answer.status, 200);
        const QJsonArray chats = answer.json.value(QStringLiteral("data")).toArray();
        QCOMPARE(chats.size(), 2);
        QCOMPARE(chats[0].toObject().value(QStringLiteral("chatGuid")).toString(),
                 QStringLiteral("iMessage;+;chat7"));
        // Message dates count seconds from the start of 2001, while the API gives milliseconds
        // since 1970. The two starts are 978307200 seconds apart: 700000500 + 978307200 =
        // 1678307700, times 1000 gives this value.
        QCOMPARE(chats[0].toObject().value(QStringLiteral("ts")).toInteger(),
                 qint64(1678307700000));
        QCOMPARE(chats[1].toObject().value(QStringLiteral("handle")).toString(),
                 QStringLiteral("+15551230001"));

        // What common clients call instead: the same list, the limit clamped like the store's.
        const Answer query =
            exchange(port_, post(QStringLiteral("/api/v1/chat/query?guid=") + password,
                                 "{\"limit\": 0, \"offset\": 0}"));
        QCOMPARE(query.status, 200);
        QCOMPARE(query.json.value(QStringLiteral("message")).toString(), QStringLiteral("Success"));
        // A limit of 0 is raised to 1, so one of the two chats comes back instead of an empty
        // list.
        QCOMPARE(query.json.value(QStringLiteral("data")).toArray().size(), 1);
        // An empty body is accepted here and means the default limit and offset, which give the
        // same list as the GET route.
        const Answer defaults =
            exchange(port_, post(QStringLiteral("/api/v1/chat/query?guid=") + password, ""));
        QCOMPARE(defaults.json.value(QStringLiteral("data")).toArray(), chats);
    }

    void chatListFailureAnswers500() {
        // The directory "missing" does not exist, so SQLite cannot create or open the file. The
        // server still starts, and the failure shows up when a request needs the chats, with
        // SQLite's own error text as the message.
        IMessageStore missing(dir_.filePath(QStringLiteral("missing/chat.db")));
        IMessageApiServer server(*sender_, missing, password);
        QVERIFY(server.start(0));
        const Answer answer =
            exchange(server.port(), get(QStringLiteral("/api/v1/chat?password=") + password));
        QCOMPARE(answer.status, 500);
        QCOMPARE(answer.json, QJsonObject({{QStringLiteral("status"), 500},
                                           {QStringLiteral("message"),
                                            QStringLiteral("unable to open database file")}}));
    }

    void sendsMessages_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // Empty means that no script may run at all; otherwise it is the address the one script
        // has to contain.
        QTest::addColumn<QString>("scriptAddress");
        // The address is normalised before sending: punctuation goes and a ten-digit number gets
        // +1, so "(555) 123-4567" becomes "+15551234567".
        QTest::newRow("address and message")
            << QByteArray("{\"address\":\"(555) 123-4567\",\"message\":\"hi there\"}") << 200
            << "Success"
            << "+15551234567";
        QTest::newRow("chat guid and text")
            << QByteArray("{\"chatGuid\":\"iMessage;-;+15557654321\",\"text\":\"hey\"}") << 200
            << "Success"
            << "+15557654321";
        QTest::newRow("guid without ;-; used whole")
            << QByteArray("{\"chatGuid\":\"ann@example.com\",\"message\":\"all\"}") << 200
            << "Success"
            << "ann@example.com";
        // Being present decides, not being non-empty: an empty address is taken as the address and
        // refused, and the usable chat guid beside it is ignored.
        QTest::newRow("empty address wins over chat guid")
            << QByteArray(
                   "{\"address\":\"\",\"chatGuid\":\"iMessage;-;+15557654321\",\"message\":\"x\"}")
            << 502 << "Address required"
            << "";
        QTest::newRow("no text") << QByteArray("{\"address\":\"+15551234567\"}") << 502
                                 << "Message body required"
                                 << "";
        // A body that is not JSON counts as one with no fields. Both address and text are then
        // missing, and the answer shows that the address is checked first.
        QTest::newRow("not json") << QByteArray("address=1") << 502 << "Address required"
                                  << "";
        // One character over the limit of 1500, refused before any script runs.
        QTest::newRow("too long") << QByteArray("{\"address\":\"+15551234567\",\"message\":\"") +
                                         QByteArray(1501, 'z') + "\"}"
                                  << 502 << "body too long (max 1500)"
                                  << "";
    }
    void sendsMessages() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, scriptAddress);
        const Answer answer = exchange(
            port_, post(QStringLiteral("/api/v1/message/text?password=") + password, body));
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.json.value(QStringLiteral("status")).toInt(), status);
        QCOMPARE(answer.json.value(QStringLiteral("message")).toString(), message);
        const QJsonObject data = answer.json.value(QStringLiteral("data")).toObject();
        QCOMPARE(data.value(QStringLiteral("ok")).toBool(), status == 200);
        if (scriptAddress.isEmpty()) {
            QVERIFY(fake_->scripts().isEmpty());
        } else {
            QCOMPARE(data.value(QStringLiteral("address")).toString(), scriptAddress);
            QCOMPARE(data.value(QStringLiteral("method")).toString(),
                     QStringLiteral("apple-script"));
            QCOMPARE(fake_->scripts().size(), 1);
            // The quotes around the address make sure the script holds exactly this string and not
            // a longer one that contains it.
            QVERIFY(fake_->scripts()[0].contains(u'"' + scriptAddress + u'"'));
        }
    }

    void sendFailureCarriesTheScriptError() {
        fake_->setMode("denied");
        const Answer answer =
            exchange(port_, post(QStringLiteral("/api/v1/message"),
                                 "{\"address\":\"+15551234567\",\"message\":\"hi\"}",
                                 "Authorization: " + password.toUtf8() + "\r\n"));
        QCOMPARE(answer.status, 502);
        QVERIFY(answer.head.startsWith("HTTP/1.1 502 Error\r\n"));
        QCOMPARE(answer.json.value(QStringLiteral("message")).toString(),
                 QStringLiteral("Not authorized to send Apple events to Messages."));
        // One failed request leaves two recorded scripts: the sender makes a second attempt before
        // it reports the error.
        QCOMPARE(fake_->scripts().size(), 2);
    }

    void waitsForTheBodyAfter100Continue() {
        // The 1200 characters stay under the 1500 limit for a message, so the send itself succeeds
        // once the whole body has arrived.
        const QByteArray body =
            "{\"address\":\"+15551234567\",\"message\":\"" + QByteArray(1200, 'c') + "\"}";
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port_);
        QVERIFY(socket.waitForConnected(3000));
        socket.write("POST /api/v1/message/text?password=" + password.toUtf8() +
                     " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                     QByteArray::number(body.size()) + "\r\nExpect: 100-continue\r\n\r\n");
        QVERIFY(socket.waitForReadyRead(3000));
        // The exact comparison shows that the interim answer comes alone, with no part of the
        // final answer attached.
        QCOMPARE(socket.readAll(), QByteArray("HTTP/1.1 100 Continue\r\n\r\n"));
        // The body arrives in pieces; nothing is answered before its last byte.
        socket.write(body.left(500));
        socket.flush();
        QVERIFY(!socket.waitForReadyRead(300));
        socket.write(body.mid(500));
        QByteArray raw;
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
            raw += socket.readAll();
        raw += socket.readAll();
        const Answer answer = parseAnswer(raw);
        QCOMPARE(answer.status, 200);
        // value(0) gives an empty string when nothing was recorded, so the check fails cleanly
        // instead of reading past the end. The unbroken run of 1200 characters shows that the two
        // pieces were joined without loss.
        QVERIFY(fake_->scripts().value(0).contains(QString(1200, u'c')));
    }

    void headAnswersCarryNoBody() {
        const Answer answer = exchange(port_, "HEAD /api/v1/ping?password=" + password.toUtf8() +
                                                  " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QCOMPARE(answer.status, 200);
        // HEAD announces a length like the other answers, although no body follows it.
        QVERIFY(answer.head.toLower().contains("content-length: "));
        QCOMPARE(answer.body, QByteArray());
    }

    void bareLineFeedsAreOneRequestLine_data() {
        QTest::addColumn<bool>("halfClose");
        QTest::newRow("left open") << false;
        QTest::newRow("half-closed") << true;
    }
    void bareLineFeedsAreOneRequestLine() {
        // No CRLF ever arrives: a blank line of bare line feeds still ends the head.
        QFETCH(bool, halfClose);
        // The password is still found because spaces, not line ends, separate the parts of the
        // request line. The shorter wait matters: an answer that came only at the server's
        // deadline would arrive too late and read as status 0.
        const Answer byQuery = exchange(port_,
                                        "GET /api/v1/ping?password=" + password.toUtf8() +
                                            " HTTP/1.1\nHost: 127.0.0.1\n\n",
                                        halfClose, beforeDeadlineMs);
        QCOMPARE(byQuery.status, 200);
        const Answer byHeader = exchange(
            port_, "GET /api/v1/ping HTTP/1.1\nAuthorization: " + password.toUtf8() + "\n\n",
            halfClose, beforeDeadlineMs);
        // With no CRLF in the request, the Authorization text is part of the request line, so
        // there is no password to check.
        QCOMPARE(byHeader.status, 401);
    }

    void judgesTheLengthFromTheHead_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("error");
        const QByteArray head = "POST /api/v1/message/text?password=" + password.toUtf8() +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        // Far shorter than the announced lengths, so a server that waited for the full body could
        // not answer in time.
        const QByteArray someBody(1000, 'z');
        const QString tooLarge = QStringLiteral("Payload too large");
        const QString limit = QStringLiteral("Requests are limited to 65536 bytes");
        QTest::newRow("body over 64 KiB")
            << head + "Content-Length: 65537\r\n\r\n" + someBody << 413 << tooLarge << limit;
        // 65500 is below the limit of 65536 on its own, but the request line and headers here take
        // 106 bytes, which makes 65606 in all. The limit covers the head and body together.
        QTest::newRow("head and body over 64 KiB")
            << head + "Content-Length: 65500\r\n\r\n" + someBody << 413 << tooLarge << limit;
        // The refusal takes the place of "100 Continue", so a client that waits for permission
        // does not send the large body at all.
        QTest::newRow("waiting for 100-continue")
            << head + "Content-Length: 100000\r\nExpect: 100-continue\r\n\r\n"
            << 413 << tooLarge << limit;
        // All digits, but too big for a 64-bit integer. It counts as too large and not as
        // malformed, hence 413 and not 400.
        QTest::newRow("length past 64 bits")
            << head + "Content-Length: 99999999999999999999999\r\n\r\n" + someBody << 413
            << tooLarge << limit;
        const QString bad = QStringLiteral("Bad request");
        const QString invalid = QStringLiteral("Invalid Content-Length");
        // The whole value has to be a number; the leading 12 is not used on its own.
        QTest::newRow("length not a number")
            << head + "Content-Length: 12abc\r\n\r\n" + someBody << 400 << bad << invalid;
        QTest::newRow("negative length")
            << head + "Content-Length: -1\r\n\r\n" + someBody << 400 << bad << invalid;
        // Header names are matched without regard to case, so these are two conflicting lengths.
        // Neither wins, unlike other repeated headers, where parseHttpRequest keeps the later one.
        QTest::newRow("two different lengths")
            << head + "Content-Length: 2\r\ncontent-length: 3\r\n\r\n" + someBody << 400 << bad
            << invalid;

        // Exactly 64 KiB in all is read whole and reaches the sender.
        const QByteArray start = "{\"address\":\"+15551234567\",\"message\":\"";
        const QByteArray end = "\"}";
        // The number 65000 only reserves five digits. The real body length is 65536 - 81 - 25 =
        // 65430, also five digits, so the computed line size is right. If the head grew enough to
        // change the digit count, the total would miss the limit.
        const qsizetype lengthLine = QByteArray("Content-Length: 65000\r\n\r\n").size();
        const QByteArray full = start +
                                QByteArray(tarvo::host::RequestReader::maxRequestBytes -
                                               head.size() - lengthLine - start.size() - end.size(),
                                           'z') +
                                end;
        // This refusal comes from the sender, which proves that a request of exactly the maximum
        // size was read and routed. The error column is empty because the answer to a send has a
        // different shape.
        QTest::newRow("exactly 64 KiB")
            << head + "Content-Length: " + QByteArray::number(full.size()) + "\r\n\r\n" + full
            << 502 << "body too long (max 1500)" << QString();
    }
    void judgesTheLengthFromTheHead() {
        // Answered from the head alone, at once, without reading the body or running a script.
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, error);
        // As in the bare line feed test, the shorter wait turns an answer given only at the
        // deadline into a failure.
        const Answer answer = exchange(port_, request, false, beforeDeadlineMs);
        QCOMPARE(answer.status, status);
        QVERIFY(answer.head.startsWith(
            QByteArray("HTTP/1.1 " + QByteArray::number(status) + " Error\r\n")));
        QCOMPARE(answer.json.value(QStringLiteral("status")).toInt(), status);
        QCOMPARE(answer.json.value(QStringLiteral("message")).toString(), message);
        if (!error.isEmpty())
            QCOMPARE(answer.json, QJsonObject({{QStringLiteral("status"), status},
                                               {QStringLiteral("message"), message},
                                               {QStringLiteral("error"), error}}));
        QVERIFY(fake_->scripts().isEmpty());
    }

    void answersSeveralClientsAtOnce() {
        // A slow send must not hold up a ping on another connection.
        fake_->setMode("ok");
        QTcpSocket slow;
        slow.connectToHost(QHostAddress::LocalHost, port_);
        QVERIFY(slow.waitForConnected(3000));
        slow.write(post(QStringLiteral("/api/v1/message/text?password=") + password,
                        "{\"address\":\"+15551234567\",\"message\":\"hi\"}"));
        // Hands the request to the system now; no event loop runs in this test to send it later.
        slow.flush();
        // Each ping opens its own connection and has to finish while the answer to the first one
        // is still unread.
        for (int i = 0; i < 20; ++i)
            QCOMPARE(
                exchange(port_, get(QStringLiteral("/api/v1/ping?password=") + password)).status,
                200);
        QByteArray raw;
        while (slow.state() == QAbstractSocket::ConnectedState && slow.waitForReadyRead(5000))
            raw += slow.readAll();
        raw += slow.readAll();
        QCOMPARE(parseAnswer(raw).status, 200);
    }

    void fallsBackToTheNextPort() {
        QTcpServer blocker;
        // Holds the preferred port so that start(1234) has to move on. If another program already
        // has it, the blocker cannot listen and the test cannot set up its case.
        if (!blocker.listen(QHostAddress::LocalHost, 1234))
            TARVO_SKIP("port 1234 is taken by another program");
        IMessageApiServer server(*sender_, *store_, password);
        QVERIFY(server.start(1234));
        // Either fallback port is accepted, so the test still holds when one of them is busy on
        // this machine.
        QVERIFY(server.port() == 12434 || server.port() == 1734);
        QCOMPARE(exchange(server.port(), get(QStringLiteral("/api/v1/ping?password=") + password))
                     .status,
                 200);
        server.stop();
        QVERIFY(!server.running());
    }

    void chatListFollowsTheDatabase() {
        // Asked again and again: the same answer, byte for byte.
        const QByteArray request = get(QStringLiteral("/api/v1/chat?password=") + password);
        const Answer first = exchange(port_, request);
        QCOMPARE(first.status, 200);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(exchange(port_, request).json, first.json);

        // Messages writes a newer message: the next answer has it on top.
        sqlite3* db = nullptr;
        // Opens a second connection to the same file, so the change reaches the database without
        // going through the store, just as another program's write would.
        QCOMPARE(sqlite3_open(store_->databasePath().toUtf8().constData(), &db), SQLITE_OK);
        // The date 700000900 is later than the group's 700000500, so the direct chat has to move
        // to the top. last_insert_rowid() belongs to the connection, so both inserts have to run
        // on this one, in this order, for the join row to point at the new message.
        const char* write =
            "INSERT INTO message (guid, text, handle_id, is_from_me, date, service) "
            "VALUES ('d2', 'back again', 1, 0, 700000900, 'iMessage');"
            "INSERT INTO chat_message_join (chat_id, message_id, message_date) "
            "SELECT ROWID, last_insert_rowid(), 700000900 FROM chat WHERE guid = "
            "'iMessage;-;+15551230001';";
        QCOMPARE(sqlite3_exec(db, write, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        const QJsonArray chats =
            exchange(port_, request).json.value(QStringLiteral("data")).toArray();
        QCOMPARE(chats.size(), 2);
        QCOMPARE(chats[0].toObject().value(QStringLiteral("lastGuid")).toString(),
                 QStringLiteral("d2"));
        QCOMPARE(chats[0].toObject().value(QStringLiteral("lastBody")).toString(),
                 QStringLiteral("back again"));
    }

    void cleanupTestCase() {
        // The server goes first, so no request can still be running a script when the fake is
        // removed.
        server_.reset();
        fake_.reset();
    }
};

// Creates a core application without a display, which is enough for Qt's sockets. The class is
// declared in a source file, so its generated moc code has to be included after it.
QTEST_GUILESS_MAIN(IMessageApiTest)
#include "test_imessage_api.moc"
