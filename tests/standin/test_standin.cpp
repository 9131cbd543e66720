#include "api_routes.h"
#include "http_exchange.h"
#include "one_time_codes.h"
#include "standin_hosts.h"
#include "support/standin_fixture.h"
#include "support/standin_namespace.h"
#include "tarvo_build_config.h"

#include <QFile>
#include <QJsonArray>
#include <QSslSocket>
#include <QTest>
#include <QUrlQuery>

using namespace tarvo;
using tarvo::test::RawHeaders;
using tarvo::test::StandinReply;

// Slots ending in _data supply rows to the slot of the same name, which Qt Test runs once a row. A
// new column has to be added in the data slot and fetched in its partner under the same name and
// type.
class TestStandin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    // Pieces without the server.
    void oneTimeCodesRedeemOnceWhileFresh();
    void safeCallbackPath_data();
    void safeCallbackPath();

    // TLS and listening.
    void servesEveryHostWithTrustedCertificate_data();
    void servesEveryHostWithTrustedCertificate();
    void listensOnLoopbackOnly();

    // Sign-in and the web session.
    void browserSignInEndsInCompletionLink();
    void loginPageSignsInChosenUser();
    void handoffRedeemsCodeOnceAndSetsSessionCookie();
    void handoffKeepsCallbackOnOrigin_data();
    void handoffKeepsCallbackOnOrigin();
    void sessionCookieBelongsToItsOrigin();
    void signedOutPagesRedirectToLogin_data();
    void signedOutPagesRedirectToLogin();
    void workspacePageCarriesPageContract();

    // API origin.
    void tenantsAndTheirOverride();
    void googleNativeSignIn_data();
    void googleNativeSignIn();
    void escalationsListAddAndAck();
    void pushTokenRegistration();

    // Analytics origin and downloads.
    void analyticsBatchAndRuntime();
    void manifestIsNotNewerUnlessTold();

    // Bad input and the control API.
    void unknownPathsAnswerJson404_data();
    void unknownPathsAnswerJson404();
    void survivesGarbageOnTheWire();
    void controlLogRecordsRequests();
    void stderrLogMasksCodes();

private:
    QUrl url(const QString& host, const QString& path) const { return standin_.url(host, path); }
    QUrl web(const QString& path) const { return url(hosts_.defaultWorkspace, path); }
    QUrl api(const QString& path) const { return url(hosts_.api, path); }
    QString completionLink(test::StandinClient& client);
    StandinReply signedInClient(test::StandinClient& client, const QString& host);

    test::StandinFixture standin_;
    // Set when the object is built, before initTestCase, so the data slots can use the names too.
    // They come from the build's settings, and the tests do not repeat the domain as a literal.
    standin::StandinHosts hosts_ = standin::StandinHosts::fromBuild();
};

// Starts the one server that the tests share. When no private network could be set up, the reason
// and the port in use go to the test log.
void TestStandin::initTestCase() {
    // Its own tests run anywhere: outside a private network the stand-in takes free ports.
    test::StandinFixture::Options options;
    // With any port allowed, addresses and workspace hosts may carry a port number. That is why
    // later checks build their expected host differently for 443 and for other ports.
    options.anyPort = true;
    TARVO_START_STANDIN(standin_, options);
    if (!test::inPrivateNetwork())
        qInfo("no private network (%s): running on port %u",
              qPrintable(test::privateNetworkError()), standin_.port());
}

void TestStandin::init() {
    if (standin_.isRunning())
        QCOMPARE(standin_.control("POST", QStringLiteral("/control/reset")).status, 200);
}

void TestStandin::cleanupTestCase() {
    standin_.stop();
}

// Drives the code store directly, with a clock that the test holds, so that expiry can be checked
// without waiting.
void TestStandin::oneTimeCodesRedeemOnceWhileFresh() {
    QDateTime now = QDateTime::currentDateTimeUtc();
    // The lambda reads the variable by reference, so changing it moves the store's time. 120 is
    // the lifetime in seconds, matched by the step taken below.
    standin::OneTimeCodes codes(120, [&] { return now; });
    const QString a = codes.issue(QStringLiteral("u-ada"));
    const QString b = codes.issue(QStringLiteral("u-ada"));
    // Codes belong to one issue and not to the user: two for the same user differ, and redeeming
    // the first leaves the second open.
    QVERIFY(a != b);
    // 32 bytes take 43 characters in unpadded base64 and 64 in hex, so a floor of 40 holds for
    // either form and still rejects a much shorter code.
    QVERIFY(a.size() >= 40); // 32 random bytes
    // Blanks around a code are dropped before it is looked up, and the answer is the user it was
    // issued for.
    QCOMPARE(codes.redeem(QStringLiteral(" ") + a + QStringLiteral(" ")),
             std::optional(QStringLiteral("u-ada")));
    QCOMPARE(codes.redeem(a), std::nullopt);
    // Moves on by exactly the lifetime, which shows that its end is exclusive: at an age of 120
    // seconds the code is already refused. Code b has not been redeemed before, so age is the
    // reason.
    now = now.addSecs(120);
    QCOMPARE(codes.redeem(b), std::nullopt);
    QCOMPARE(codes.redeem(QStringLiteral("guess")), std::nullopt);
}

// The first two rows are kept, apart from the trimmed blanks. The others fall back to the general
// channel as a whole, and no part of the given text is salvaged.
void TestStandin::safeCallbackPath_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");
    QTest::newRow("channel") << "/~ops"
                             << "/~ops";
    QTest::newRow("query kept, blanks trimmed") << " /me?tab=1 "
                                                << "/me?tab=1";
    QTest::newRow("empty") << ""
                           << "/~general";
    // A browser reads a leading double slash as a new host under the current scheme, so looking
    // for one leading slash would not be enough to keep the redirect on the origin.
    QTest::newRow("protocol-relative") << "//evil.example/x"
                                       << "/~general";
    QTest::newRow("absolute") << "https://evil.example/"
                              << "/~general";
    // The string holds a single backslash. Browsers treat it as a slash in web addresses, which
    // makes this the protocol-relative case in another spelling.
    QTest::newRow("backslash") << "/\\evil.example"
                               << "/~general";
    // A line break would end the Location header and start another. The expected value shows that
    // the whole path is given up, not cut at the break to "/~ops".
    QTest::newRow("header injection") << "/~ops\r\nSet-Cookie: a=b"
                                      << "/~general";
    // A redirect to "inbox" from the hand-off path would resolve to /api/auth/inbox, so a callback
    // has to start with a slash.
    QTest::newRow("relative") << "inbox"
                              << "/~general";
}

// Checks the function by itself. The hand-off test further down checks the same rules in a real
// redirect.
void TestStandin::safeCallbackPath() {
    QFETCH(QString, given);
    QFETCH(QString, expected);
    QCOMPARE(standin::safeCallbackPath(given), expected);
}

// The paths need no sign-in, so a 200 depends on the TLS connection and on the choice of site by
// host name, and on no session.
void TestStandin::servesEveryHostWithTrustedCertificate_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::newRow("apex") << hosts_.apex << "/downloads/manifest.json" << 200;
    QTest::newRow("api") << hosts_.api << "/api/v1/tenants" << 200;
    QTest::newRow("default workspace") << hosts_.defaultWorkspace << "/login" << 200;
    QTest::newRow("second workspace") << hosts_.secondWorkspace << "/login" << 200;
    QTest::newRow("analytics") << hosts_.analytics << "/api/v1/extensions/runtime?site_id=tarvo"
                               << 200;
    // This host is not a field of hosts_ but is put together under the apex, to show that
    // certificate and routing also cover tenant names of this shape.
    QTest::newRow("tenant under the apex")
        << QStringLiteral("tarvo.globex.") + hosts_.apex << "/login" << 200;
}

void TestStandin::servesEveryHostWithTrustedCertificate() {
    QFETCH(QString, host);
    QFETCH(QString, path);
    QFETCH(int, status);
    const auto client = standin_.client();
    // A certificate problem leaves no HTTP status to compare. The transport error is checked first
    // so that a failure names its cause.
    const StandinReply r = client->get(url(host, path));
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.status, status);
}

// Reads the kernel's socket table instead of trying to connect, because a connection from this
// machine would not show that the server also listens on other interfaces.
void TestStandin::listensOnLoopbackOnly() {
    // Every listening socket of the stand-in's two ports is bound to 127.0.0.1.
    QFile tcp(QStringLiteral("/proc/net/tcp"));
    QVERIFY(tcp.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = tcp.readAll().split('\n');
    int found = 0;
    // The first line holds the column headings. The columns are padded with blanks, so a line is
    // simplified before it is split.
    for (const QByteArray& line : lines.mid(1)) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 4 || f[3] != "0A") // LISTEN
            continue;
        const QList<QByteArray> local = f[1].split(':');
        // The table writes address and port in hex, separated by a colon: "01BB" is port 443.
        const quint16 port = quint16(local.value(1).toUInt(nullptr, 16));
        if (port != standin_.port() && port != standin_.controlPort())
            continue;
        QCOMPARE(local.value(0), QByteArray("0100007F"));
        ++found;
    }
    // One socket for the web port and one for the control port. Without this count the loop could
    // pass because it had matched nothing.
    QCOMPARE(found, 2);
    QFile tcp6(QStringLiteral("/proc/net/tcp6"));
    // The table does not exist where the kernel runs without IPv6, and then there is nothing to
    // check.
    if (tcp6.open(QIODevice::ReadOnly)) {
        // Brings the port into the table's form of four upper-case hex digits: 443 becomes "1BB"
        // and then "01BB".
        const QByteArray port =
            QByteArray::number(standin_.port(), 16).toUpper().rightJustified(4, '0');
        // The text searched for starts at the local port and runs over an empty remote address to
        // the listening state. It therefore matches a listener on that port whatever its local
        // address is.
        for (const QByteArray& line : tcp6.readAll().split('\n'))
            QVERIFY2(!line.contains(
                         QByteArray(':' + port + " 00000000000000000000000000000000:0000 0A")),
                     line.constData());
    }
}

// Signs in the way the user's browser does. With auto=1 the login page needs no input, and the
// redirects lead to the completion step. The client keeps its cookies, so the platform session
// outlasts the call.
QString TestStandin::completionLink(test::StandinClient& client) {
    QUrl last;
    const StandinReply r = client.follow(
        url(hosts_.apex,
            QStringLiteral("/login?native=1&callbackUrl=%2Fapi%2Fauth%2Fnative-complete&auto=1")),
        &last);
    // The chain has to end in a redirect to the app's own scheme, and the link is that reply's
    // Location. An empty string means that it ended otherwise, and the callers' checks on the code
    // or the link then fail.
    return r.status == 302 ? r.location() : QString();
}

// Takes the link apart field by field, since it is how the result of a browser sign-in is handed
// to the app.
void TestStandin::browserSignInEndsInCompletionLink() {
    const auto client = standin_.client();
    const QUrl link(completionLink(*client));
    QCOMPARE(link.scheme(), QStringLiteral("tarvo"));
    QCOMPARE(link.host(), QStringLiteral("auth"));
    QCOMPARE(link.path(), QStringLiteral("/complete"));
    const QUrlQuery q(link);
    QVERIFY(q.queryItemValue(QStringLiteral("code")).size() >= 40);
    // Full decoding is needed for values whose characters may be percent-encoded in a query, such
    // as the @ here, the blank in the name and the colon before a port.
    QCOMPARE(q.queryItemValue(QStringLiteral("email"), QUrl::FullyDecoded),
             QStringLiteral("ada@") + QString::fromUtf8(build::defaultOrgDomain));
    QCOMPARE(q.queryItemValue(QStringLiteral("userId")), QStringLiteral("u-ada"));
    QCOMPARE(q.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded),
             QStringLiteral("Ada Lovelace"));
    QCOMPARE(q.queryItemValue(QStringLiteral("path"), QUrl::FullyDecoded),
             QStringLiteral("/~general"));
    // The port is part of the host unless it is 443, the default of https. On port 8443 the link
    // would name the workspace host followed by ":8443".
    const QString expectedHost =
        standin_.port() == 443 ? hosts_.defaultWorkspace
                               : hosts_.defaultWorkspace + u':' + QString::number(standin_.port());
    QCOMPARE(q.queryItemValue(QStringLiteral("workspaceHost"), QUrl::FullyDecoded), expectedHost);

    // Each completion carries a fresh code.
    QVERIFY(QUrlQuery(QUrl(completionLink(*client))).queryItemValue(QStringLiteral("code")) !=
            q.queryItemValue(QStringLiteral("code")));
    // Without the platform session, the completion step sends the browser to sign in.
    const auto stranger = standin_.client();
    // A new client has no cookies, so the completion step cannot know a user here.
    const StandinReply r =
        stranger->get(url(hosts_.apex, QStringLiteral("/api/auth/native-complete")));
    QCOMPARE(r.status, 302);
    QVERIFY(r.location().startsWith(QStringLiteral("/login?native=1")));
}

// Goes through the login page three ways: shown for a choice, finished automatically, and
// submitted as a form.
void TestStandin::loginPageSignsInChosenUser() {
    const auto client = standin_.client();
    // Without auto=1 the request ends at the page itself, with status 200 and no redirect.
    const StandinReply page = client->get(
        url(hosts_.apex,
            QStringLiteral("/login?native=1&callbackUrl=%2Fapi%2Fauth%2Fnative-complete")));
    QCOMPARE(page.status, 200);
    QVERIFY(page.body.contains("Sign in as Grace Hopper"));
    QVERIFY(page.body.contains("value=\"/api/auth/native-complete\""));
    // No space was named in this request, so no option may be preselected. The next request names
    // one and gives the contrast.
    QVERIFY(!page.body.contains("selected"));
    // The app names the space the user is in: it is the one chosen on the page, and the
    // automatic sign-in of the tests' browser finishes in it.
    const QString asked = QStringLiteral("&workspaceHost=") + hosts_.secondWorkspace;
    const StandinReply named = client->get(
        url(hosts_.apex,
            QStringLiteral("/login?native=1&callbackUrl=%2Fapi%2Fauth%2Fnative-complete") + asked));
    // The page's option values carry the port in the same way as the completion link's workspace
    // host.
    const QString withPort = standin_.port() == 443
                                 ? hosts_.secondWorkspace
                                 : hosts_.secondWorkspace + u':' + QString::number(standin_.port());
    // The closing quote and the mark directly follow the host, which ties the selection to this
    // option and not to some other one on the page.
    QVERIFY(named.body.contains(QByteArray(withPort.toUtf8() + "\" selected>")));
    QUrl last;
    // Made with a client of its own, so that the first client is still signed out when it posts
    // the form below.
    const StandinReply automatic = standin_.client()->follow(
        url(hosts_.apex,
            QStringLiteral("/login?native=1&callbackUrl=%2Fapi%2Fauth%2Fnative-complete&auto=1") +
                asked),
        &last);
    QVERIFY(QUrlQuery(QUrl(automatic.location()))
                .queryItemValue(QStringLiteral("workspaceHost"))
                .startsWith(hosts_.secondWorkspace));

    // The post answers with the redirect itself, and the test asks for the next step by hand. The
    // body is form-encoded, hence the %2F in the callback.
    const StandinReply signIn =
        client->post(url(hosts_.apex, QStringLiteral("/login")),
                     "user=u-grace&native=1&callbackUrl=%2Fapi%2Fauth%2Fnative-complete"
                     "&workspaceHost=" +
                         hosts_.secondWorkspace.toUtf8(),
                     {{"Content-Type", "application/x-www-form-urlencoded"}});
    QCOMPARE(signIn.status, 302);
    // The Location is used as a path on the apex, and the client sends the session it has just
    // received. Finding Grace in the link shows that the submitted user was carried through, since
    // the automatic sign-in gives Ada.
    const StandinReply complete = client->get(url(hosts_.apex, signIn.location()));
    const QUrlQuery q(QUrl(complete.location()));
    QCOMPARE(q.queryItemValue(QStringLiteral("userId")), QStringLiteral("u-grace"));
    QVERIFY(q.queryItemValue(QStringLiteral("workspaceHost")).startsWith(hosts_.secondWorkspace));

    // An unknown user is also answered with a redirect, with the error in its query. What shows
    // the refusal is the error item together with the absence of a cookie.
    const StandinReply unknown =
        client->post(url(hosts_.apex, QStringLiteral("/login")), "user=u-nobody",
                     {{"Content-Type", "application/x-www-form-urlencoded"}});
    QCOMPARE(unknown.status, 302);
    QVERIFY(unknown.location().contains(QStringLiteral("error=")));
    QVERIFY(unknown.headerValues("Set-Cookie").isEmpty());
}

// Uses two clients, as the app does with the system browser and its web view: one signs in, the
// other redeems. The code is all that passes between them.
void TestStandin::handoffRedeemsCodeOnceAndSetsSessionCookie() {
    const auto browser = standin_.client();
    const QString code =
        QUrlQuery(QUrl(completionLink(*browser))).queryItemValue(QStringLiteral("code"));
    QVERIFY(!code.isEmpty());

    const auto view = standin_.client();
    // The callback is percent-encoded inside the query, while the redirect below has to give it
    // back decoded as "/~ops".
    const QUrl redeem = web(QStringLiteral("/api/auth/handoff?code=") + code +
                            QStringLiteral("&callbackUrl=%2F~ops"));
    const StandinReply first = view->get(redeem);
    QCOMPARE(first.status, 302);
    QCOMPARE(first.location(), QStringLiteral("/~ops"));
    const QByteArray cookie = first.header("Set-Cookie");
    QVERIFY(cookie.startsWith("tarvo_session="));
    // HttpOnly keeps the cookie from page scripts and Secure keeps it to https. Without Path=/ a
    // browser would limit it to /api/auth, where it was set, and the channel pages would not
    // receive it.
    QVERIFY(cookie.contains("; HttpOnly"));
    QVERIFY(cookie.contains("; Secure"));
    QVERIFY(cookie.contains("; Path=/"));

    // Two requests with the same client show that the cookie really opens a session, for the
    // session endpoint as well as for a page.
    const StandinReply session = view->get(web(QStringLiteral("/api/auth/session")));
    QCOMPARE(session.status, 200);
    QVERIFY(!session.json()[QStringLiteral("user")][QStringLiteral("email")].toString().isEmpty());
    QCOMPARE(view->get(web(QStringLiteral("/~ops"))).status, 200);

    // A second use fails: back to sign-in, no session.
    const auto other = standin_.client();
    // The second try needs a client without cookies. The first one is still signed in, and its
    // session request would answer 200 although the code had been refused.
    const StandinReply second = other->get(redeem);
    QCOMPARE(second.status, 302);
    QVERIFY(second.location().startsWith(QStringLiteral("/login")));
    QVERIFY(second.headerValues("Set-Cookie").isEmpty());
    QCOMPARE(other->get(web(QStringLiteral("/api/auth/session"))).status, 401);
}

// The callback column is written as it stands in the query string, percent-encoded. The location
// column holds the decoded path expected in the redirect.
void TestStandin::handoffKeepsCallbackOnOrigin_data() {
    QTest::addColumn<QString>("callback");
    QTest::addColumn<QString>("location");
    QTest::newRow("path with query") << "%2Fme%3Ftab%3D1"
                                     << "/me?tab=1";
    // The request still contains "callbackUrl=", with nothing after the equals sign.
    QTest::newRow("missing") << ""
                             << "/~general";
    QTest::newRow("other origin") << "https%3A%2F%2Fevil.example%2F"
                                  << "/~general";
    QTest::newRow("protocol-relative") << "%2F%2Fevil.example"
                                       << "/~general";
}

void TestStandin::handoffKeepsCallbackOnOrigin() {
    QFETCH(QString, callback);
    QFETCH(QString, location);
    // The code comes straight from the control API, which spares the browser steps. Issuing is
    // checked by itself because a bad code would redirect to the login page and look like a wrong
    // callback.
    const StandinReply issued =
        standin_.control("POST", QStringLiteral("/control/codes"), QJsonObject{});
    QCOMPARE(issued.status, 201);
    const auto view = standin_.client();
    const StandinReply r = view->get(web(QStringLiteral("/api/auth/handoff?code=") +
                                         issued.json()[QStringLiteral("code")].toString() +
                                         QStringLiteral("&callbackUrl=") + callback));
    QCOMPARE(r.status, 302);
    QCOMPARE(r.location(), location);
}

// Signs the client in on one host with a code from the control API. The cookie stays in the
// client, and the reply is returned for callers that want to read it. Nothing is checked here, so
// a refused code shows up in the caller's later requests.
StandinReply TestStandin::signedInClient(test::StandinClient& client, const QString& host) {
    const QString code = standin_.control("POST", QStringLiteral("/control/codes"), QJsonObject{})
                             .json()[QStringLiteral("code")]
                             .toString();
    return client.get(
        url(host, QStringLiteral("/api/auth/handoff?callbackUrl=%2F~general&code=") + code));
}

void TestStandin::sessionCookieBelongsToItsOrigin() {
    const auto view = standin_.client();
    const StandinReply r = signedInClient(*view, hosts_.defaultWorkspace);
    // A Cookie header takes the bare pair: "tarvo_session=abc; Path=/" is cut at the first
    // semicolon to "tarvo_session=abc".
    const QByteArray pair = r.header("Set-Cookie").split(';').first();
    QCOMPARE(view->get(web(QStringLiteral("/api/auth/session"))).status, 200);
    // The same cookie sent to another workspace opens nothing there.
    const auto other = standin_.client();
    // The header is set by hand because a client would not send one host's cookie to another by
    // itself. The 401 is therefore the server's own decision.
    const StandinReply elsewhere = other->get(
        url(hosts_.secondWorkspace, QStringLiteral("/api/auth/session")), {{"Cookie", pair}});
    QCOMPARE(elsewhere.status, 401);
    // The signed-out answer still has a "user" member. contains looks at the key alone, whatever
    // its value.
    QVERIFY(elsewhere.json().contains(QStringLiteral("user")));
    // Signing everyone out through the control API ends the session.
    QCOMPARE(standin_.control("DELETE", QStringLiteral("/control/sessions")).status, 200);
    // The client still has its cookie, so the 401 shows that the session was ended on the server.
    QCOMPARE(view->get(web(QStringLiteral("/api/auth/session"))).status, 401);
}

void TestStandin::signedOutPagesRedirectToLogin_data() {
    QTest::addColumn<QString>("path");
    // The row with a query matters most: its question mark and equals sign must come back as part
    // of the one callbackUrl value and not as further items of the login address.
    for (const char* p : {"/~general", "/me", "/timeline", "/talk/hermes", "/join/inv-1",
                          "/session/s-1", "/console/settings?section=morvena", "/"})
        QTest::newRow(p) << QString::fromLatin1(p);
}

void TestStandin::signedOutPagesRedirectToLogin() {
    QFETCH(QString, path);
    const auto client = standin_.client();
    // The rule holds for a workspace as well as for the apex, so each path is asked for on both
    // hosts.
    for (const QString& host : {hosts_.defaultWorkspace, hosts_.apex}) {
        const StandinReply r = client->get(url(host, path));
        QCOMPARE(r.status, 302);
        QCOMPARE(QUrl(r.location()).path(), QStringLiteral("/login"));
        // Comparing the decoded value with the original path shows that the server encoded it on
        // the way out and that sign-in can return to the same place.
        QCOMPARE(QUrlQuery(QUrl(r.location()))
                     .queryItemValue(QStringLiteral("callbackUrl"), QUrl::FullyDecoded),
                 path);
    }
}

void TestStandin::workspacePageCarriesPageContract() {
    const auto view = standin_.client();
    signedInClient(*view, hosts_.defaultWorkspace);
    const StandinReply page = view->get(web(QStringLiteral("/talk/hermes")));
    QCOMPARE(page.status, 200);
    for (const char* cls :
         {"landing-shell", "page-shell-container", "tarvo-workspace-root", "fleet-chat",
          "tarvo-rail-header", "tarvo-rail-close-btn", "fleet-chat-channels-btn"})
        QVERIFY2(page.body.contains(cls), cls);
    // The closing quote is left out on purpose of the match, so the link may go on with a query.
    QVERIFY(page.body.contains("href=\"/console/settings"));
    QVERIFY(page.body.contains("href=\"https://example.com/"));
    const StandinReply js = view->get(web(QStringLiteral("/static/app.js")));
    QCOMPARE(js.status, 200);
    // The channel names are searched with their quotes, so they must occur as string literals. The
    // entries ending in a colon match keys of an object.
    for (const char* token : {"'TarvoShare'", "'TarvoHaptics'", "'TarvoNuggets'",
                              "'tarvo-nugget:v1'", "atoms:", "sections:", "related:"})
        QVERIFY2(js.body.contains(token), token);
}

// Checks the list's variety first and then a planted answer that replaces it for one request.
void TestStandin::tenantsAndTheirOverride() {
    const auto client = standin_.client();
    const StandinReply r =
        client->get(api(QStringLiteral("/api/v1/tenants")), {{"Accept", "application/json"}});
    QCOMPARE(r.status, 200);
    const QJsonArray tenants = r.json()[QStringLiteral("tenants")].toArray();
    QVERIFY(tenants.size() >= 5);
    // The flags gather over the whole list, and one tenant may set several. Together they make
    // sure that the data offers the different shapes of tenant a client has to cope with.
    bool hasDomain = false, hasPolicy = false, hasInactive = false, hasStatus = false;
    for (const QJsonValue& t : tenants) {
        hasDomain |= t[QStringLiteral("domain")].isString();
        hasPolicy |= t[QStringLiteral("auth_policy")].isObject();
        // Compared with false itself, because a tenant without the key gives an undefined value.
        // Testing with toBool would count that tenant as inactive.
        hasInactive |= t[QStringLiteral("is_active")] == QJsonValue(false);
        // Counts a status that is text and not "active" in any spelling of case: "Active" does not
        // set the flag, "suspended" would.
        hasStatus |= t[QStringLiteral("status")].isString() &&
                     t[QStringLiteral("status")].toString().toLower() != u"active";
    }
    QVERIFY(hasDomain && hasPolicy && hasInactive && hasStatus);

    // Plants a status and body for this host and path. With "times" at 1 the next request uses it
    // up, and the one after gets the real list again.
    QCOMPARE(standin_
                 .control("POST", QStringLiteral("/control/routes"),
                          QJsonObject{{QStringLiteral("host"), hosts_.api},
                                      {QStringLiteral("path"), QStringLiteral("/api/v1/tenants")},
                                      {QStringLiteral("status"), 500},
                                      {QStringLiteral("body"), QStringLiteral("upstream down")},
                                      {QStringLiteral("times"), 1}})
                 .status,
             201);
    const StandinReply failing = client->get(api(QStringLiteral("/api/v1/tenants")));
    QCOMPARE(failing.status, 500);
    QCOMPARE(failing.body, QByteArray("upstream down"));
    QCOMPARE(client->get(api(QStringLiteral("/api/v1/tenants"))).status, 200); // "times": 1 used up

    // A route with a status but no path is refused. The host may be left out, as the analytics
    // test does.
    QCOMPARE(standin_
                 .control("POST", QStringLiteral("/control/routes"),
                          QJsonObject{{QStringLiteral("status"), 500}})
                 .status,
             400);
}

void TestStandin::googleNativeSignIn_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("email");
    // The plain demo token stands for Ada. The null access token shows that this field may be
    // present without a value.
    const QByteArray demo = "{\"idToken\":\"standin-test-id-token\",\"accessToken\":null,"
                            "\"tenantSlug\":\"halvern\",\"callbackPath\":\"/~ops\"}";
    QTest::newRow("demo token") << demo << 200
                                << QStringLiteral("ada@") +
                                       QString::fromUtf8(build::defaultOrgDomain);
    // Text after the colon picks the user by address. It is written in upper case here and comes
    // back in lower case.
    QTest::newRow("token for a user")
        << QByteArray("{\"idToken\":\"standin-test-id-token:GRACE@acme.dev\"}") << 200
        << "grace@acme.dev";
    // A well-formed request with a token that is not accepted gets 401, while the rows below get
    // 400 because the request itself is wrong.
    QTest::newRow("unknown token") << QByteArray("{\"idToken\":\"eyJhbGciOi\"}") << 401 << "";
    QTest::newRow("no token") << QByteArray("{\"tenantSlug\":\"halvern\"}") << 400 << "";
    QTest::newRow("malformed JSON") << QByteArray("{\"idToken\":") << 400 << "";
    // The token in this row is the accepted one, so the 400 comes from the number given as
    // callbackPath.
    QTest::newRow("wrong type") << QByteArray(
                                       "{\"idToken\":\"standin-test-id-token\",\"callbackPath\":5}")
                                << 400 << "";
}

void TestStandin::googleNativeSignIn() {
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, email);
    const auto client = standin_.client();
    const StandinReply r = client->post(api(QStringLiteral("/api/v1/auth/google-native")), body,
                                        {{"Accept", "application/json"}});
    QCOMPARE(r.status, status);
    // Checked before the branch, so the error answers have to be JSON too.
    QVERIFY(r.header("Content-Type").startsWith("application/json"));
    // The refused rows end here, since there is no code to redeem. They have to carry an error
    // text.
    if (status != 200) {
        QVERIFY(!r.json()[QStringLiteral("error")].toString().isEmpty());
        return;
    }
    QCOMPARE(r.json()[QStringLiteral("email")].toString(), email);
    QVERIFY(!r.json()[QStringLiteral("userId")].toString().isEmpty());
    QVERIFY(!r.json()[QStringLiteral("callbackPath")].toString().isEmpty());
    // The code it answers is a hand-off code like any other.
    const StandinReply redeem =
        client->get(web(QStringLiteral("/api/auth/handoff?callbackUrl=%2F~ops&code=") +
                        r.json()[QStringLiteral("code")].toString()));
    // The code was issued on the API host and is redeemed on the workspace. A refused code would
    // lead to /login, so this Location also shows that it was accepted.
    QCOMPARE(redeem.location(), QStringLiteral("/~ops"));
}

// Follows one escalation from its creation through the control API to its acknowledgement, as seen
// by its owner, another user and a caller without a name.
void TestStandin::escalationsListAddAndAck() {
    const auto client = standin_.client();
    const QUrl list = api(QStringLiteral("/api/v1/timeline?kind=escalation&unacked=true&limit=50"));
    QCOMPARE(client->get(list).status, 401);

    const QByteArray email = "ada@" + QByteArray(build::defaultOrgDomain);
    // Two headers name the same user, one by address and one by ID. The address is sent in upper
    // case to show that matching ignores case.
    const RawHeaders byEmail{{"X-Tarvo-User-Email", email.toUpper()}};
    const RawHeaders byId{{"X-Tarvo-User-Id", "u-ada"}};
    QCOMPARE(client->get(list, byEmail).json()[QStringLiteral("items")].toArray().size(),
             2); // seeded

    const StandinReply added = standin_.control(
        "POST", QStringLiteral("/control/escalations"),
        QJsonObject{{QStringLiteral("id"), QStringLiteral("esc-test")},
                    {QStringLiteral("actorLabel"), QStringLiteral("Hermes")},
                    {QStringLiteral("bodyPreview"), QStringLiteral("Prod is on fire")},
                    {QStringLiteral("channelSlug"), QStringLiteral("ops")}});
    QCOMPARE(added.status, 201);
    // The ID is already taken by the item just added, so the second request is refused. The count
    // of 3 below confirms that nothing was added.
    QCOMPARE(standin_
                 .control("POST", QStringLiteral("/control/escalations"),
                          QJsonObject{{QStringLiteral("id"), QStringLiteral("esc-test")}})
                 .status,
             400);
    QJsonArray items = client->get(list, byId).json()[QStringLiteral("items")].toArray();
    QCOMPARE(items.size(), 3);
    // The added item stands last, after the two seeded ones.
    const QJsonObject item = items.last().toObject();
    QCOMPARE(item[QStringLiteral("id")].toString(), QStringLiteral("esc-test"));
    QCOMPARE(item[QStringLiteral("channelSlug")].toString(), QStringLiteral("ops"));
    QVERIFY(item[QStringLiteral("createdAt")].isString());
    // The key must be there with a null value: a key left out would be undefined, for which isNull
    // is false.
    QVERIFY(item[QStringLiteral("ackedAt")].isNull());

    // Another user cannot acknowledge it; its owner can, twice, and it leaves the list.
    const QUrl ack = api(QStringLiteral("/api/v1/timeline/esc-test/ack"));
    // Another user gets 404, the same answer as for an ID that does not exist, and so does not
    // learn that the item is there. A caller who names no user gets 401.
    QCOMPARE(client->post(ack, {}, {{"X-Tarvo-User-Email", "grace@acme.dev"}}).status, 404);
    QCOMPARE(client->post(ack, {}).status, 401);
    QCOMPARE(client->post(ack, {}, byEmail).status, 200);
    // Repeating the acknowledgement succeeds as well, so a client may send it again when it is
    // unsure whether the first one arrived.
    QCOMPARE(client->post(ack, {}, byId).status, 200);
    items = client->get(list, byEmail).json()[QStringLiteral("items")].toArray();
    QCOMPARE(items.size(), 2);
    // Without the unacked filter the acknowledged item is still listed, so acknowledging hides it
    // from the open list and does not delete it.
    QCOMPARE(client->get(api(QStringLiteral("/api/v1/timeline?kind=escalation&limit=50")), byEmail)
                 .json()[QStringLiteral("items")]
                 .toArray()
                 .size(),
             3);
    // Two items are open at this point and the limit is 1, so the count shows that the limit is
    // applied.
    QCOMPARE(client
                 ->get(api(QStringLiteral("/api/v1/timeline?kind=escalation&unacked=true&limit=1")),
                       byEmail)
                 .json()[QStringLiteral("items")]
                 .toArray()
                 .size(),
             1);
    QCOMPARE(client->post(api(QStringLiteral("/api/v1/timeline/nope/ack")), {}, byEmail).status,
             404);
    // The path exists but takes a POST, so the answer is 405 and not 404.
    QCOMPARE(client->get(ack).status, 405);
}

void TestStandin::pushTokenRegistration() {
    const auto client = standin_.client();
    // The local name hides the member function url for the rest of this test, so further addresses
    // here have to go through api or web.
    const QUrl url = api(QStringLiteral("/api/v1/devices/push-tokens"));
    const QByteArray body = "{\"token\":\"tok-1\",\"platform\":\"linux\",\"userId\":\"u-ada\","
                            "\"tenantSlug\":\"\",\"deviceModel\":\"\",\"appVersion\":\"0.9.0\","
                            "\"provider\":\"fcm\"}";
    const StandinReply ok = client->post(url, body);
    QVERIFY(ok.status >= 200 && ok.status < 300);
    QCOMPARE(client->post(url, "{\"token\":\"\"}").status, 400);
    QCOMPARE(client->post(url, "not json").status, 400);
    const QJsonArray tokens = standin_.control("GET", QStringLiteral("/control/push-tokens"))
                                  .json()[QStringLiteral("tokens")]
                                  .toArray();
    // The two refused requests came before this count, so a total of one shows that they stored
    // nothing.
    QCOMPARE(tokens.size(), 1);
    QCOMPARE(tokens.first()[QStringLiteral("provider")].toString(), QStringLiteral("fcm"));
}

// Covers accepted batches, malformed ones, and two ways of making the service fail that differ in
// what they record.
void TestStandin::analyticsBatchAndRuntime() {
    const auto client = standin_.client();
    const QUrl batch = url(hosts_.analytics, QStringLiteral("/api/analytics/batch"));
    // The second event has no visitor, session or timestamp and is still counted, which makes the
    // accepted number 2.
    const QByteArray events =
        "{\"events\":[{\"event\":\"session_started\",\"site_id\":\"tarvo\",\"visitor_id\":\"v\","
        "\"session_id\":\"s\",\"timestamp\":\"2026-12-14T09:00:00.000Z\",\"properties\":{}},"
        "{\"event\":\"app_resumed\",\"site_id\":\"tarvo\",\"properties\":{}}]}";
    const StandinReply r = client->post(batch, events);
    QCOMPARE(r.status, 200);
    QCOMPARE(r.json()[QStringLiteral("accepted")].toInt(), 2);
    QCOMPARE(standin_.control("GET", QStringLiteral("/control/analytics-events"))
                 .json()[QStringLiteral("events")]
                 .toArray()
                 .size(),
             2);
    // The two bodies fail for different reasons: the first is valid JSON whose "events" is not an
    // array, the second is cut off.
    QCOMPARE(client->post(batch, "{\"events\":{}}").status, 400);
    QCOMPARE(client->post(batch, "{\"events\":[").status, 400);

    // A failing service, as the client must survive it.
    standin_.control("POST", QStringLiteral("/control/routes"),
                     QJsonObject{{QStringLiteral("method"), QStringLiteral("POST")},
                                 {QStringLiteral("path"), QStringLiteral("/api/analytics/batch")},
                                 {QStringLiteral("status"), 500}});
    // The route was planted without "times", so it stays until it is deleted, and the requests
    // after that reach the real handler again.
    QCOMPARE(client->post(batch, events).status, 500);
    standin_.control("DELETE", QStringLiteral("/control/routes"));

    // Refusing batches through the control API: each batch is kept with its answer.
    QCOMPARE(
        standin_
            .control("POST", QStringLiteral("/control/analytics-failure"),
                     QJsonObject{{QStringLiteral("status"), 503}, {QStringLiteral("times"), 1}})
            .status,
        200);
    // The refusal was ordered for one batch, so the same events are accepted when they are sent
    // again.
    QCOMPARE(client->post(batch, events).status, 503);
    QCOMPARE(client->post(batch, events).status, 200);
    // 42 is not an HTTP status, and the order is refused instead of being kept for the next batch.
    QCOMPARE(standin_
                 .control("POST", QStringLiteral("/control/analytics-failure"),
                          QJsonObject{{QStringLiteral("status"), 42}})
                 .status,
             400);
    const QJsonArray batches = standin_.control("GET", QStringLiteral("/control/analytics-batches"))
                                   .json()[QStringLiteral("batches")]
                                   .toArray();
    // The three are the first accepted batch, the one refused with 503 and its repeat. The
    // malformed bodies are not among them, nor is the request that the planted route answered, so
    // index 1 is the refusal.
    QCOMPARE(batches.size(), 3);
    QCOMPARE(batches[1][QStringLiteral("status")].toInt(), 503);
    // A refused batch is kept with its events, so a test can see what the client tried to send.
    QCOMPARE(batches[1][QStringLiteral("events")].toArray().size(), 2);
    QCOMPARE(batches[2][QStringLiteral("status")].toInt(), 200);
    // Only accepted events count as received.
    QCOMPARE(standin_.control("GET", QStringLiteral("/control/analytics-events"))
                 .json()[QStringLiteral("events")]
                 .toArray()
                 .size(),
             4);
    standin_.control("DELETE", QStringLiteral("/control/analytics-batches"));
    QVERIFY(standin_.control("GET", QStringLiteral("/control/analytics-batches"))
                .json()[QStringLiteral("batches")]
                .toArray()
                .isEmpty());

    // The path is sent as %2F and has to come back decoded as a single slash.
    const StandinReply runtime = client->get(
        url(hosts_.analytics, QStringLiteral("/api/v1/extensions/runtime?site_id=tarvo&path=%2F")));
    QCOMPARE(runtime.status, 200);
    QCOMPARE(runtime.json()[QStringLiteral("site_id")].toString(), QStringLiteral("tarvo"));
    QCOMPARE(runtime.json()[QStringLiteral("path")].toString(), QStringLiteral("/"));
    // QJsonValue has one kind of number, and isDouble is its test for that, whole numbers
    // included.
    QVERIFY(runtime.json()[QStringLiteral("ttl_seconds")].isDouble());
    // With an empty list the first element is undefined and becomes an empty object, so the checks
    // on its members fail without a separate test of the length.
    const QJsonObject first =
        runtime.json()[QStringLiteral("extensions")].toArray().first().toObject();
    QVERIFY(first[QStringLiteral("id")].isString() && first[QStringLiteral("type")].isString() &&
            first[QStringLiteral("priority")].isDouble());
}

// By default the manifest names the version and build of the app itself, so the app finds no
// update. Newer or malformed manifests have to be ordered and are taken back again.
void TestStandin::manifestIsNotNewerUnlessTold() {
    const auto client = standin_.client();
    // The query changes nothing in the match: the route planted below names the bare path and
    // still answers this address.
    const QUrl manifestUrl =
        url(hosts_.apex, QStringLiteral("/downloads/manifest.json?t=1765702800000"));
    const StandinReply r = client->get(manifestUrl);
    QCOMPARE(r.status, 200);
    QCOMPARE(r.json()[QStringLiteral("version")].toString(), QString::fromUtf8(build::appVersion));
    QCOMPARE(r.json()[QStringLiteral("build")].toInt(), build::buildNumber);
    // A key absent at any level gives an undefined value and in the end an empty address, which
    // the host comparison then catches.
    const QUrl pkg(r.json()[QStringLiteral("macos")][QStringLiteral("artifacts")]
                           [QStringLiteral("pkg")][QStringLiteral("url")]
                               .toString());
    QCOMPARE(pkg.host(), hosts_.apex);
    const StandinReply installer = client->get(url(hosts_.apex, pkg.path()));
    QCOMPARE(installer.status, 200);
    QCOMPARE(installer.header("Content-Type"), QByteArray("application/octet-stream"));
    QVERIFY(!installer.body.isEmpty());

    // Both fields are raised, so the manifest counts as newer whether version or build is
    // compared.
    const QJsonObject newer{{QStringLiteral("version"), QStringLiteral("99.0.0")},
                            {QStringLiteral("build"), build::buildNumber + 1}};
    QCOMPARE(standin_
                 .control("POST", QStringLiteral("/control/routes"),
                          QJsonObject{
                              {QStringLiteral("host"), hosts_.apex},
                              {QStringLiteral("path"), QStringLiteral("/downloads/manifest.json")},
                              {QStringLiteral("body"), newer}})
                 .status,
             201);
    QCOMPARE(client->get(manifestUrl).json()[QStringLiteral("version")].toString(),
             QStringLiteral("99.0.0"));
    // The route has no "times" and would go on answering, so it is removed before the normal
    // manifest is checked again.
    QCOMPARE(standin_.control("DELETE", QStringLiteral("/control/routes")).status, 200);
    QCOMPARE(client->get(manifestUrl).json()[QStringLiteral("version")].toString(),
             QString::fromUtf8(build::appVersion));

    // The Linux package, which is also the app's fallback installer.
    const QUrl deb(r.json()[QStringLiteral("linux")][QStringLiteral("artifacts")]
                           [QStringLiteral("deb")][QStringLiteral("url")]
                               .toString());
    QCOMPARE(deb.path(), QStringLiteral("/downloads/TARVO-linux-amd64.deb"));
    QCOMPARE(client->get(url(hosts_.apex, deb.path())).status, 200);

    // Any bytes, served verbatim, until the manifest is reset.
    QCOMPARE(standin_.control("POST", QStringLiteral("/control/manifest"), QJsonArray{1, 2}).status,
             200);
    // An array is valid JSON but not the object a manifest should be, which lets client tests try
    // that case. It arrives in compact form, without blanks.
    QCOMPARE(client->get(manifestUrl).body, QByteArray("[1,2]"));
    standin_.control("DELETE", QStringLiteral("/control/manifest"));
    QCOMPARE(client->get(manifestUrl).json()[QStringLiteral("build")].toInt(), build::buildNumber);
}

void TestStandin::unknownPathsAnswerJson404_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::newRow("web") << hosts_.defaultWorkspace << "/nope/deeper" << 404;
    // The same path answers 200 on the apex in an earlier test, so the 404 shows that the host
    // takes part in the routing.
    QTest::newRow("downloads only on the apex")
        << hosts_.defaultWorkspace << "/downloads/manifest.json" << 404;
    QTest::newRow("api") << hosts_.api << "/api/v2/whatever" << 404;
    QTest::newRow("analytics") << hosts_.analytics << "/" << 404;
    // 421 says that the server does not answer for this host. The TLS connection itself succeeds,
    // since the refusal arrives as an HTTP reply.
    QTest::newRow("host not served") << QStringLiteral("realtime.") + hosts_.apex << "/" << 421;
}

// Errors have one form whatever the host or status: JSON with a non-empty "error" text, so a
// client can read them all the same way.
void TestStandin::unknownPathsAnswerJson404() {
    QFETCH(QString, host);
    QFETCH(QString, path);
    QFETCH(int, status);
    const auto client = standin_.client();
    const StandinReply r = client->get(url(host, path));
    QCOMPARE(r.status, status);
    QVERIFY(r.header("Content-Type").startsWith("application/json"));
    QVERIFY(!r.json()[QStringLiteral("error")].toString().isEmpty());
}

// Sends bad input at two depths: raw bytes that do not get through the TLS handshake, and a
// nonsense request inside a proper TLS connection.
void TestStandin::survivesGarbageOnTheWire() {
    // The first entry opens like a TLS handshake record and then breaks off into text. The second
    // is a long run of bytes with nothing of TLS in it.
    const QList<QByteArray> junk{"\x16\x03\x01garbage-not-tls\r\n\r\n",
                                 QByteArray(70000, 'A') + "\r\n\r\n"};
    for (const QByteArray& bytes : junk) {
        QTcpSocket raw;
        raw.connectToHost(QHostAddress::LocalHost, standin_.port());
        QVERIFY(raw.waitForConnected(5000));
        raw.write(bytes);
        raw.waitForBytesWritten(5000);
        // Gives the server up to half a second to react. The result is not looked at, because an
        // answer, a closed connection and silence are all acceptable here.
        raw.waitForReadyRead(500);
    }
    QSslSocket tls;
    tls.setSslConfiguration(test::StandinClient::trustingConfiguration(standin_.caCertificates()));
    // The socket connects to a bare address, and the certificate would be checked against that.
    // Naming the API host gives the check a name that the certificate covers.
    tls.setPeerVerifyName(hosts_.api);
    tls.connectToHostEncrypted(QStringLiteral("127.0.0.1"), standin_.port());
    QVERIFY2(tls.waitForEncrypted(5000), qPrintable(tls.errorString()));
    // Method and protocol are unknown and the Host header is empty. After the handshake this
    // reaches the code that reads requests, which the raw bytes above did not.
    tls.write("BREW /coffee HTCPCP/1.0\r\nHost: \r\n\r\n");
    tls.waitForReadyRead(1000);
    tls.close();
    QVERIFY(standin_.isRunning());
    // A running server might still have stopped answering, so an ordinary request is made at the
    // end as well.
    QCOMPARE(standin_.client()->get(api(QStringLiteral("/api/v1/tenants"))).status, 200);
}

// Makes two known requests and compares what the log kept of them, then tries the filter and the
// clearing.
void TestStandin::controlLogRecordsRequests() {
    const auto client = standin_.client();
    client->post(api(QStringLiteral("/api/v1/timeline/esc-seed-1/ack")), "{}",
                 {{"X-Tarvo-User-Email", "ada@" + QByteArray(build::defaultOrgDomain)}});
    client->get(api(QStringLiteral("/api/v1/timeline?kind=escalation&unacked=true&limit=50")),
                {{"X-Tarvo-User-Id", "u-ada"}});
    const QJsonArray all = standin_.control("GET", QStringLiteral("/control/requests"))
                               .json()[QStringLiteral("requests")]
                               .toArray();
    // Exactly two, because the log was emptied before the test and calls to the control API, this
    // one included, are not counted.
    QCOMPARE(all.size(), 2);
    // The log runs from oldest to newest, so the acknowledgement comes first.
    const QJsonObject ack = all.first().toObject();
    QCOMPARE(ack[QStringLiteral("method")].toString(), QStringLiteral("POST"));
    QCOMPARE(ack[QStringLiteral("host")].toString(), hosts_.api);
    QCOMPARE(ack[QStringLiteral("path")].toString(),
             QStringLiteral("/api/v1/timeline/esc-seed-1/ack"));
    QCOMPARE(ack[QStringLiteral("body")].toString(), QStringLiteral("{}"));
    QCOMPARE(ack[QStringLiteral("status")].toInt(), 200);
    // Header names are logged in lower case, whatever case the client sent, and have to be looked
    // up that way.
    QVERIFY(
        ack[QStringLiteral("headers")][QStringLiteral("x-tarvo-user-email")].toString().startsWith(
            QStringLiteral("ada@")));
    const QJsonArray timeline =
        standin_.control("GET", QStringLiteral("/control/requests?path=%2Fapi%2Fv1%2Ftimeline"))
            .json()[QStringLiteral("requests")]
            .toArray();
    // The filter compares the whole path: the acknowledgement's path begins with the same text but
    // is left out.
    QCOMPARE(timeline.size(), 1);
    QCOMPARE(timeline.first()[QStringLiteral("query")].toString(),
             QStringLiteral("kind=escalation&unacked=true&limit=50"));
    QCOMPARE(
        timeline.first()[QStringLiteral("headers")][QStringLiteral("x-tarvo-user-id")].toString(),
        QStringLiteral("u-ada"));

    QCOMPARE(standin_.control("DELETE", QStringLiteral("/control/requests")).status, 200);
    QCOMPARE(standin_.control("GET", QStringLiteral("/control/requests"))
                 .json()[QStringLiteral("requests")]
                 .toArray()
                 .size(),
             0);
    // The body is a plain string where a route description should be an object, and it is refused
    // as bad input.
    QCOMPARE(standin_
                 .control("POST", QStringLiteral("/control/routes"),
                          QJsonValue(QStringLiteral("{broken")))
                 .status,
             400);
    QCOMPARE(standin_.control("GET", QStringLiteral("/control/ca.pem"))
                 .body.startsWith("-----BEGIN CERTIFICATE"),
             true);
}

// A code opens a session, so it must not be readable in the server's output. The code is issued,
// redeemed over the network and then searched for in the log.
void TestStandin::stderrLogMasksCodes() {
    const QString code = standin_.control("POST", QStringLiteral("/control/codes"), QJsonObject{})
                             .json()[QStringLiteral("code")]
                             .toString();
    const auto view = standin_.client();
    view->get(web(QStringLiteral("/api/auth/handoff?callbackUrl=%2Fme&code=") + code));
    // The server's output can arrive after its reply, so the test waits until the request shows
    // up.
    QTRY_VERIFY(standin_.log().contains(QStringLiteral("/api/auth/handoff")));
    // One copy of the log is taken so that all the checks below look at the same text.
    const QString log = standin_.log();
    // The whole log is searched, so the code may not turn up in some other line either.
    QVERIFY(!log.contains(code));
    const QStringList lines = log.split(u'\n');
    // The wait above has already seen this path in the log, so the search finds a line and the
    // iterator may be dereferenced.
    const auto line = std::find_if(lines.begin(), lines.end(), [](const QString& l) {
        return l.contains(QStringLiteral("/api/auth/handoff"));
    });
    QVERIFY(line->contains(QStringLiteral("code=***")));
    // The status stands on the same line as the masked code, so the log still tells how a hand-off
    // ended.
    QVERIFY(line->contains(QStringLiteral("-> 302")));
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it, as the next line does.
TARVO_PRIVATE_NETWORK_TEST_GUILESS_MAIN(TestStandin)
#include "test_standin.moc"
