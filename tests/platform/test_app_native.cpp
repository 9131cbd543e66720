// App-side native services: the HTTP client over real loopback HTTP(S), the capability probe,
// sharing, the plug-in guards and the window bootstrap.

#include "config/tarvo_config.h"
#include "desktop/desktop_window.h"
#include "desktop/plugin_guards.h"
#include "native/http/http_client.h"
#include "native/native_capabilities.h"
#include "native/sharing_service.h"
#include "platform/device/device_info.h"
#include "platform/share/share_dialog.h"
#include "support/loopback_http_server.h"
#include "support/self_signed_certificate.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace tarvo;
using test::LoopbackHttpServer;
using test::SelfSignedCertificate;

namespace {

// Builds the URL from parts because the port is known only at run time. QUrl lowers the case of
// the host, and setPath takes the path as decoded text, so a question mark in it would be encoded
// instead of starting a query.
QUrl at(const QString& scheme, const QString& host, quint16 port, const QString& path) {
    QUrl url;
    url.setScheme(scheme);
    url.setHost(host);
    url.setPort(port);
    url.setPath(path);
    return url;
}

// Answers for both the TLS and the plain server. The path is tested before the method, so a POST
// to /big still gets the big body, and a GET for an unlisted path such as / or /hello gets 200
// with hello. Fields left out of the braces keep their defaults, which is why /hang needs no
// status.
LoopbackHttpServer::Response route(const LoopbackHttpServer::Request& request) {
    if (request.path == "/hang")
        return {.hang = true};
    // 300 * 1024 is 307200 bytes, the size that the limits in bodiesStopAtTheLimit are set around.
    if (request.path == "/big")
        return {.status = 200, .body = QByteArray(300 * 1024, 'x')};
    if (request.path == "/missing")
        return {.status = 404, .body = "nothing here"};
    // A Location without scheme or host resolves against the request's own URL, so the origin
    // stays the same.
    if (request.path == "/redirect-same")
        return {.status = 302, .headers = {{"Location", "/hello"}}};
    if (request.path.startsWith("/redirect-away")) {
        // Takes the port from the Host header: app.localhost:41000 splits into two parts and
        // value(1) is 41000. The target thus differs from the asking origin in its name alone and
        // points at the port of the same server, where a followed redirect could show up in the
        // request record.
        const QByteArray target =
            "https://elsewhere.localhost:" + request.headers.value("host").split(':').value(1) +
            "/hello";
        return {.status = 302, .headers = {{"Location", target}}};
    }
    // Echoing the body lets a test see from the response that it arrived whole.
    if (request.method == "POST")
        return {.status = 201, .body = "created:" + request.body};
    return {.status = 200, .body = "hello"};
}

// Stands in for the machine's details. A field left unset returns an empty optional, which is how
// a failed read looks to the probe, so a test sets just the fields it wants to be readable.
class FakeDevice : public platform::DeviceInfo {
public:
    std::optional<QString> model_, os_, arch_, version_, build_, session_;
    std::optional<QString> model() const override { return model_; }
    std::optional<QString> osRelease() const override { return os_; }
    std::optional<QString> architecture() const override { return arch_; }
    std::optional<QString> appVersion() const override { return version_; }
    std::optional<QString> buildNumber() const override { return build_; }
    std::optional<QString> sessionType() const override { return session_; }
};

// Records what the app asked the sheet to share, without a dialog.
class RecordingSheet : public platform::ShareSheet {
public:
    QList<platform::ShareRequest> requests;
    // Completes without waiting on anything, so a caller gets success at once and the test can
    // inspect the recorded request afterwards.
    QCoro::Task<platform::ShareResult> share(platform::ShareRequest request,
                                             QPointer<QWidget>) override {
        requests.append(request);
        co_return platform::ShareResult{QString::fromLatin1("success"),
                                        QString::fromLatin1("recorded")};
    }
};

// Messages that reached the handler installed before the guards.
QMutex capturedLock;
// Guarded by capturedLock, because Qt calls a message handler on whichever thread logs.
QList<QPair<QtMsgType, QString>> captured;
// Set by guardsFilterOnlyTheGaps to the handler it replaces. While it is null, captureHandler
// records without forwarding.
QtMessageHandler testlibHandler = nullptr;
// Records a message and then passes it on, since QTest::ignoreMessage can match only what reaches
// the test library's own handler. The inner block ends the lock before forwarding, so the next
// handler runs without the mutex held.
void captureHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    {
        QMutexLocker lock(&capturedLock);
        captured.append({type, text});
    }
    if (testlibHandler)
        testlibHandler(type, context, text);
}

} // namespace

// Drives the client against two servers that live for the whole run, and the other services
// against fakes or real Qt objects. Shared state is the developer mode setting, the servers'
// request lists and, once guardsFilterOnlyTheGaps has run, the process-wide message handler. Qt
// Test runs the slots in the order they are declared, so the window tests log through the
// installed guards. Coroutines are run to their end with QCoro::waitFor, which keeps the event
// loop turning so that the servers in this same thread can answer.
class AppNativeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SelfSignedCertificate> certificate_;
    std::unique_ptr<LoopbackHttpServer> tls_;
    std::unique_ptr<LoopbackHttpServer> plain_;
    quint16 tlsPort_ = 0;
    quint16 plainPort_ = 0;

    // Writes the application's setting, which outlasts the test that calls it; cleanup() turns it
    // off again.
    void setDeveloperMode(bool on) { TarvoConfig::developerMode().setValue(on); }

private Q_SLOTS:
    void initTestCase() {
        certificate_ = std::make_unique<SelfSignedCertificate>(
            QStringList{QStringLiteral("app.localhost"), QStringLiteral("sni.localhost"),
                        QStringLiteral("localhost")});
        QVERIFY2(certificate_->isValid(), qPrintable(certificate_->error()));
        tls_ = std::make_unique<LoopbackHttpServer>(route, certificate_->certificate(),
                                                    certificate_->key());
        plain_ = std::make_unique<LoopbackHttpServer>(route);
        tlsPort_ = tls_->start();
        plainPort_ = plain_->start();
        // A zero port means there is no server to talk to. A failure in initTestCase makes Qt Test
        // skip the test functions.
        QVERIFY(tlsPort_ && plainPort_);
    }

    // Runs after each test function and after each data row, also when one fails. A test therefore
    // starts in production mode, and counts such as requests.size() cover its own requests alone.
    void cleanup() {
        setDeveloperMode(false);
        tls_->requests.clear();
        plain_->requests.clear();
    }

    // --- HTTP client

    void postSendsHeadersAndBodyAndKeepsTheHostName() {
        // The server's certificate is self-signed, so without developer mode the handshake would
        // be refused, as the first row of certificateAcceptance shows.
        setDeveloperMode(true);
        HttpClient client;
        const HttpResponse response = QCoro::waitFor(client.post(
            at(QStringLiteral("https"), QStringLiteral("app.localhost"), tlsPort_,
               QStringLiteral("/api/v1/things")),
            {{"Content-Type", "application/json"}, {"X-Tarvo-User-Email", "ada@halvern.io"}},
            R"({"a":1})", 5000));
        QVERIFY2(response.error.isEmpty(), qPrintable(response.error));
        QCOMPARE(response.status, 201);
        // The created: prefix comes from route(), so this proves that the body reached the server
        // unchanged.
        QCOMPARE(response.body, QByteArray(R"(created:{"a":1})"));
        QVERIFY(response.ok());

        // Exactly one entry: the POST must not be sent a second time.
        QCOMPARE(tls_->requests.size(), 1);
        const auto& sent = tls_->requests.first();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.path, QByteArray("/api/v1/things"));
        // The client maps the name to a loopback address, yet the Host header must keep the name,
        // along with the port because it is not the default one.
        QCOMPARE(sent.headers.value("host"), "app.localhost:" + QByteArray::number(tlsPort_));
        // The server stores header names in lower case, so lookups must use lower case too.
        QCOMPARE(sent.headers.value("x-tarvo-user-email"), QByteArray("ada@halvern.io"));
        QCOMPARE(sent.headers.value("content-type"), QByteArray("application/json"));
    }

    // Developer mode is off here: plain HTTP to a loopback name does not depend on it.
    void plainHttpReachesLoopbackNamesOnLoopback() {
        HttpClient client;
        const HttpResponse response = QCoro::waitFor(
            client.get(at(QStringLiteral("http"), QStringLiteral("Deep.App.LOCALHOST"), plainPort_,
                          QStringLiteral("/hello")),
                       {}, 5000));
        QCOMPARE(response.status, 200);
        QCOMPARE(response.body, QByteArray("hello"));
        // QUrl has lowered the case of the name by now. value(0) yields an empty request if
        // nothing arrived, so the comparison fails instead of indexing an empty list.
        QCOMPARE(plain_->requests.value(0).headers.value("host"),
                 "deep.app.localhost:" + QByteArray::number(plainPort_));
    }

    // The stand-in's self-made certificate passes only in developer mode and only for loopback
    // names; an address or a production name gets the normal checks.
    void certificateAcceptance_data() {
        QTest::addColumn<bool>("developer");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("accepted");
        // The certificate does list this name, so the refusal comes from its being self-signed.
        QTest::newRow("production mode, loopback name") << false << "app.localhost" << false;
        QTest::newRow("developer mode, loopback name") << true << "app.localhost" << true;
        QTest::newRow("developer mode, bare localhost") << true << "localhost" << true;
        // A loopback address is not a loopback name, so developer mode does not relax the checks
        // for it.
        QTest::newRow("developer mode, loopback address") << true << "127.0.0.1" << false;
    }
    void certificateAcceptance() {
        QFETCH(bool, developer);
        QFETCH(QString, host);
        QFETCH(bool, accepted);
        setDeveloperMode(developer);
        HttpClient client; // a fresh connection pool: no TLS session from an earlier row
        const HttpResponse response = QCoro::waitFor(
            client.get(at(QStringLiteral("https"), host, tlsPort_, QStringLiteral("/")), {}, 5000));
        if (accepted) {
            QVERIFY2(response.ok(), qPrintable(response.error));
        } else {
            // A failed handshake leaves no HTTP answer: status stays 0 and error says why.
            QCOMPARE(response.status, 0);
            QVERIFY(!response.error.isEmpty());
            QVERIFY(!response.ok());
        }
    }

    // Separates the two kinds of failure. A 404 is a complete answer, so status and body are kept
    // and error is empty, while ok() is still false. Code that must tell a refusal from a broken
    // connection has to look at error or status, not at ok() alone.
    void statusOutsideSuccessIsAResponseButNotOk() {
        HttpClient client;
        const HttpResponse response =
            QCoro::waitFor(client.get(at(QStringLiteral("http"), QStringLiteral("localhost"),
                                         plainPort_, QStringLiteral("/missing")),
                                      {}, 5000));
        QCOMPARE(response.status, 404);
        QCOMPARE(response.body, QByteArray("nothing here"));
        QVERIFY(response.error.isEmpty());
        QVERIFY(!response.ok());
    }

    // The request may take 300 ms and the route gives no answer, so only the client's own timer
    // can end it. The 5000 ms bound is loose to allow for a slow machine, yet still catches a
    // timeout argument that is ignored in favour of a much longer one.
    void silentServerTimesOut() {
        HttpClient client;
        QElapsedTimer clock;
        clock.start();
        const HttpResponse response =
            QCoro::waitFor(client.get(at(QStringLiteral("http"), QStringLiteral("localhost"),
                                         plainPort_, QStringLiteral("/hang")),
                                      {}, 300));
        QCOMPARE(response.status, 0);
        QVERIFY2(response.error.contains(QLatin1String("timed out")), qPrintable(response.error));
        QVERIFY(clock.elapsed() < 5000);
    }

    // A body over the client's limit is not read: the response is an error that says so.
    void bodiesStopAtTheLimit_data() {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("tooLarge");
        // The default must leave room for at least the 307200 bytes that /big sends.
        QTest::newRow("default limit") << HttpClient::defaultBodyLimit << false;
        QTest::newRow("64 KiB") << qint64(64 * 1024) << true;
        // With 307199 allowed and 307200 sent, one byte too many is enough to fail.
        QTest::newRow("one byte short") << qint64(300 * 1024 - 1) << true;
        // The limit is inclusive: a body of exactly that size passes.
        QTest::newRow("exactly") << qint64(300 * 1024) << false;
    }
    void bodiesStopAtTheLimit() {
        QFETCH(qint64, limit);
        QFETCH(bool, tooLarge);
        HttpClient client;
        client.setBodyLimit(limit);
        const HttpResponse response =
            QCoro::waitFor(client.get(at(QStringLiteral("http"), QStringLiteral("localhost"),
                                         plainPort_, QStringLiteral("/big")),
                                      {}, 5000));
        QCOMPARE(response.tooLarge, tooLarge);
        if (tooLarge) {
            // The server did answer 200, but an oversized body turns the whole response into an
            // error, and no partial body is handed out.
            QCOMPARE(response.status, 0);
            QVERIFY(response.body.isEmpty());
            QVERIFY2(response.error.contains(QLatin1String("larger than")),
                     qPrintable(response.error));
        } else {
            QVERIFY(response.ok());
            QCOMPARE(response.body.size(), 300 * 1024);
        }
    }

    void unreachableOrUnsupportedIsAnError_data() {
        QTest::addColumn<QUrl>("url");
        // Relies on nothing listening on port 1 of this machine.
        QTest::newRow("closed port") << QUrl(QStringLiteral("http://localhost:1/"));
        // The file exists on a usual Linux system, so the error cannot come from a missing file;
        // the scheme itself must be turned down.
        QTest::newRow("file scheme") << QUrl(QStringLiteral("file:///etc/passwd"));
        // Three slashes leave the host empty and make /x the path.
        QTest::newRow("no host") << QUrl(QStringLiteral("https:///x"));
    }
    void unreachableOrUnsupportedIsAnError() {
        QFETCH(QUrl, url);
        HttpClient client;
        const HttpResponse response = QCoro::waitFor(client.get(url, {}, 3000));
        QCOMPARE(response.status, 0);
        QVERIFY(!response.error.isEmpty());
    }

    void redirectsStayOnTheOrigin() {
        setDeveloperMode(true);
        HttpClient client;
        const HttpResponse same =
            QCoro::waitFor(client.get(at(QStringLiteral("https"), QStringLiteral("app.localhost"),
                                         tlsPort_, QStringLiteral("/redirect-same")),
                                      {}, 5000));
        QCOMPARE(same.status, 200);
        QCOMPARE(same.body, QByteArray("hello"));
        // A connection lost before the answer may make the client send a GET again; what matters
        // is where it went after the redirect.
        const auto paths = [this] {
            // Reads the server's list afresh on each call, so after the clear below it reports the
            // second half of the test only.
            QList<QByteArray> out;
            for (const auto& request : tls_->requests)
                out.append(request.path);
            return out;
        };
        // The redirect's target must be the last request and must have been asked for once.
        QCOMPARE(paths().last(), QByteArray("/hello"));
        QCOMPARE(paths().count("/hello"), 1);
        QCOMPARE(tls_->requests.last().headers.value("host"),
                 "app.localhost:" + QByteArray::number(tlsPort_));

        // The first half left a /hello in the list, which would fail the last check of this test.
        tls_->requests.clear();
        const HttpResponse away =
            QCoro::waitFor(client.get(at(QStringLiteral("https"), QStringLiteral("app.localhost"),
                                         tlsPort_, QStringLiteral("/redirect-away")),
                                      {{"X-Tarvo-User-Email", "ada@halvern.io"}}, 5000));
        QVERIFY(!away.ok());
        // The redirect itself is handed back as the response: the caller sees 302 and ok() is
        // false.
        QCOMPARE(away.status, 302);
        // The identity header did not follow the redirect to another origin.
        QVERIFY(!paths().contains("/hello"));
    }

    // The TLS handshake names the host, not the address it was mapped to.
    void serverNameIndicationCarriesTheHostName() {
        // Listening on port 0 lets the system pick a free port. The probe is closed again so that
        // openssl can bind the same number.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        QProcess server;
        // Merges standard error into standard output, so one readAll() sees everything that
        // openssl prints.
        server.setProcessChannelMode(QProcess::MergedChannels);
        // Line-buffered, so that what it logs arrives while it runs.
        server.start(QStringLiteral("stdbuf"),
                     {QStringLiteral("-oL"), QStringLiteral("openssl"), QStringLiteral("s_server"),
                      QStringLiteral("-accept"), QStringLiteral("127.0.0.1:%1").arg(port),
                      QStringLiteral("-cert"), certificate_->certificatePath(),
                      QStringLiteral("-key"), certificate_->keyPath(), QStringLiteral("-cert2"),
                      certificate_->certificatePath(), QStringLiteral("-key2"),
                      certificate_->keyPath(), QStringLiteral("-servername"),
                      QStringLiteral("sni.localhost")});
        QVERIFY(server.waitForStarted());
        QByteArray log;
        // Waits for the line that s_server prints once it is ready to accept. Each readAll()
        // returns only new output, so it is appended to log; a marker split across two reads is
        // still found.
        QTRY_VERIFY_WITH_TIMEOUT((log += server.readAll()).contains("ACCEPT"), 10000);

        // The server only logs what it is sent; the handshake is what is checked.
        setDeveloperMode(true);
        HttpClient client;
        // The result is dropped on purpose: s_server prints the request but sends no HTTP answer,
        // so the short 1500 ms limit ends the call. The certificate is the suite's own, hence
        // developer mode above.
        QCoro::waitFor(client.get(
            at(QStringLiteral("https"), QStringLiteral("sni.localhost"), port, QStringLiteral("/")),
            {}, 1500));
        // s_server prints this line when it runs with -servername and the client's handshake
        // carries a name. Both certificate options point to the same pair, so it does not matter
        // which one it picks.
        QTRY_VERIFY_WITH_TIMEOUT(
            (log += server.readAll()).contains("Hostname in TLS extension: \"sni.localhost\""),
            5000);
        const QByteArray hostHeader = "Host: sni.localhost:" + QByteArray::number(port);
        QVERIFY2(log.contains(hostHeader), log.constData());
        // s_server would go on accepting connections; waiting after the kill ensures the process
        // has ended before its QProcess is destroyed.
        server.kill();
        server.waitForFinished();
    }

    void loopbackNames_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("loopback");
        QTest::newRow("bare") << "localhost" << true;
        QTest::newRow("sub-name, any case") << "API.Tarvo.Localhost" << true;
        // A final dot marks a fully qualified name and does not change which host is meant.
        QTest::newRow("trailing dot") << "tarvo.localhost." << true;
        QTest::newRow("production") << "tarvo.work" << false;
        // Ends in localhost but not in a separate label, so a bare suffix test would wrongly
        // accept it.
        QTest::newRow("look-alike") << "evil-localhost" << false;
        // localhost must be the last label, not the first.
        QTest::newRow("suffix in a label") << "localhost.example.com" << false;
    }
    void loopbackNames() {
        QFETCH(QString, host);
        // QTEST compares with the current row's column of that name, so no QFETCH is needed for
        // it.
        QTEST(HttpClient::isLoopbackName(host), "loopback");
    }

    // --- Capabilities

    void capabilities_data() {
        QTest::addColumn<std::optional<QString>>("arch");
        // The flag follows the architecture text alone: the ARM names give true in either case,
        // even though the platform reported is linux.
        QTest::addColumn<bool>("appleSilicon");
        QTest::newRow("arm64") << std::optional<QString>(QStringLiteral("arm64")) << true;
        QTest::newRow("ARMv7 upper case")
            << std::optional<QString>(QStringLiteral("ARMv7")) << true;
        QTest::newRow("aarch64") << std::optional<QString>(QStringLiteral("aarch64")) << true;
        QTest::newRow("x86_64") << std::optional<QString>(QStringLiteral("x86_64")) << false;
        // An architecture that cannot be read counts as not ARM.
        QTest::newRow("unreadable") << std::optional<QString>() << false;
    }
    void capabilities() {
        QFETCH(std::optional<QString>, arch);
        FakeDevice device;
        device.model_ = QStringLiteral("ThinkPad X1");
        device.os_ = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
        device.arch_ = arch;
        device.version_ = QStringLiteral("1.4.2");
        device.build_ = QStringLiteral("37");
        device.session_ = QStringLiteral("wayland");
        const NativeCapabilities caps = NativeCapabilities::probe(device);
        // Does not come from the device, which has no such field; deepLinks and the health flags
        // below are likewise not read from it.
        QCOMPARE(caps.platform, QStringLiteral("linux"));
        QCOMPARE(caps.appVersion, QStringLiteral("1.4.2"));
        QCOMPARE(caps.buildNumber, QStringLiteral("37"));
        QCOMPARE(caps.deviceModel, QStringLiteral("ThinkPad X1"));
        QCOMPARE(caps.osVersion, QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
        QCOMPARE(caps.sessionType, QStringLiteral("wayland"));
        QTEST(caps.appleSilicon, "appleSilicon");
        QVERIFY(caps.deepLinks);
        QVERIFY(!caps.healthKit && !caps.healthConnect);
    }

    void capabilitiesFallBackPerField() {
        FakeDevice device; // every read fails
        // A value of blanks counts as unreadable, so osVersion falls back to unknown just like the
        // unset fields.
        device.os_ = QStringLiteral("   ");
        // Default-constructed capabilities hold the fallbacks, so comparing whole objects covers
        // the fields together. The checks that follow pin the actual values, as equality alone
        // would also pass if both sides changed.
        NativeCapabilities expected;
        QCOMPARE(NativeCapabilities::probe(device), expected);
        QCOMPARE(expected.appVersion + QStringLiteral("+") + expected.buildNumber,
                 QStringLiteral("0.0.0+0"));
        QCOMPARE(expected.deviceModel, QStringLiteral("unknown"));
        QCOMPARE(expected.osVersion, QStringLiteral("unknown"));

        // Must be registered before the call that logs. It also makes the warning compulsory: the
        // test fails if no message matches.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Native probe limited: ")));
        QCOMPARE(NativeCapabilities::probe(nullptr), expected);
    }

    // Uses the real device reader. Exact values depend on the machine, so the test asks only that
    // version and system name are not the fallbacks.
    void capabilitiesOfThisMachine() {
        platform::DeviceInfo device;
        const NativeCapabilities caps = NativeCapabilities::probe(device);
        QVERIFY(caps.appVersion != QLatin1String("0.0.0"));
        QVERIFY(caps.osVersion != QLatin1String("unknown"));
    }

    // --- Sharing

    void sharingSendsTheLinkOrTheText() {
        // Declared before the service that holds a pointer to it, so it is destroyed after it.
        RecordingSheet sheet;
        SharingService sharing(&sheet);
        const QUrl link(QStringLiteral("https://tarvo.halvern.io/~ops"));
        const QRect origin(10, 20, 30, 40);
        QCOMPARE(
            QCoro::waitFor(sharing.shareWorkspace(QStringLiteral("Join me on TARVO"),
                                                  QStringLiteral("TARVO workspace"), link, origin))
                .status,
            QStringLiteral("success"));
        // No link argument here and an empty QUrl in the next call: both must send the text
        // instead.
        QCoro::waitFor(sharing.shareWorkspace(QStringLiteral("Join me on TARVO"),
                                              QStringLiteral("TARVO workspace")));
        QCoro::waitFor(sharing.shareWorkspace(QStringLiteral("Join me on TARVO"),
                                              QStringLiteral("TARVO workspace"), QUrl()));

        QCOMPARE(sheet.requests.size(), 3);
        QCOMPARE(sheet.requests[0].uri, link);
        QVERIFY(sheet.requests[0].text.isEmpty()); // the text never travels with a link
        QCOMPARE(sheet.requests[0].subject, QStringLiteral("TARVO workspace"));
        // The rectangle reaches the sheet unchanged.
        QCOMPARE(sheet.requests[0].origin, origin);
        QVERIFY(sheet.requests[1].uri.isEmpty());
        QCOMPARE(sheet.requests[1].text, QStringLiteral("Join me on TARVO"));
        QCOMPARE(sheet.requests[2].text, QStringLiteral("Join me on TARVO"));
    }

    // Without a sheet the call still completes and reports a status, so callers need no null check
    // of their own.
    void sharingWithoutASheetIsUnavailable() {
        SharingService sharing(nullptr);
        QCOMPARE(
            QCoro::waitFor(sharing.shareWorkspace(QStringLiteral("t"), QStringLiteral("s"))).status,
            QStringLiteral("unavailable"));
    }

    void sharingThroughTheDialogCopiesOnlyTheLink() {
        platform::ShareSheet sheet;
        // The observer gets the dialog as it is put up. A zero timer delays the click until the
        // event loop runs again, after the observer has returned, and naming the dialog as context
        // drops the click if the dialog is gone by then.
        sheet.setDialogObserver([](platform::ShareDialog& dialog) {
            QTimer::singleShot(0, &dialog, [&dialog] { dialog.copyButton()->click(); });
        });
        SharingService sharing(&sheet);
        // Removes earlier clipboard text, so that the check below can pass only through this copy.
        QGuiApplication::clipboard()->clear();
        const auto result = QCoro::waitFor(sharing.shareWorkspace(
            QStringLiteral("Open this conversation in TARVO"), QStringLiteral("TARVO"),
            QUrl(QStringLiteral("https://tarvo.halvern.io/~ops?x=1"))));
        QCOMPARE(result.status, QStringLiteral("success"));
        // The link is copied with its query, and neither the message text nor the subject comes
        // along.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("https://tarvo.halvern.io/~ops?x=1"));
    }

    // --- Plug-in guards (installed once for the rest of this process)

    void guardPhrases_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("gap");
        // The column is an int, and a value streamed into a row must have the column's type, hence
        // this constant and the int() casts.
        const int warning = QtWarningMsg;
        // The phrase is found inside a longer message, here within the exception's wrapping.
        QTest::newRow("opaque") << "PlatformException(opaque is not implemented on macOS)"
                                << warning << true;
        QTest::newRow("backgroundColor")
            << "backgroundColor is not implemented on macOS" << warning << true;
        QTest::newRow("scrollView, critical")
            << "UnimplementedError: scrollView is not implemented on macOS" << int(QtCriticalMsg)
            << true;
        // Only particular phrases count, not everything that is not implemented on macOS.
        QTest::newRow("another gap") << "zoom is not implemented on macOS" << warning << false;
        QTest::newRow("phrase in another case")
            << "Opaque Is Not Implemented On macOS" << warning << false;
        QTest::newRow("phrase in a debug line")
            << "opaque is not implemented on macOS" << int(QtDebugMsg) << false;
        // Info lines must not match: the replacement the guards log is itself an info line that
        // contains the phrase.
        QTest::newRow("phrase in an info line")
            << "opaque is not implemented on macOS" << int(QtInfoMsg) << false;
        QTest::newRow("ordinary warning") << "QWidget: cannot paint" << warning << false;
    }
    void guardPhrases() {
        QFETCH(QString, text);
        QFETCH(int, type);
        QTEST(isWebKitGap(text, QtMsgType(type)), "gap");
    }

    void guardsFilterOnlyTheGaps() {
        // The order matters. The guards pass messages to the handler they find, so captureHandler
        // goes in first and the path becomes guards, captureHandler, test library.
        testlibHandler = qInstallMessageHandler(captureHandler);
        installPluginGuards();
        installPluginGuards(); // a second install must not chain the guards to themselves
        {
            QMutexLocker lock(&capturedLock);
            // Drops whatever was logged during installation. The block releases the lock before
            // the warnings below, because captureHandler takes the same non-recursive mutex on
            // this thread and would deadlock.
            captured.clear();
        }
        // Both expectations describe messages as they leave the guards: the first unchanged, the
        // second already rewritten as info.
        QTest::ignoreMessage(QtWarningMsg, "a real problem");
        QTest::ignoreMessage(QtInfoMsg,
                             "Ignored WebKit macOS gap: scrollView is not implemented on macOS");
        qWarning("a real problem");
        qWarning("scrollView is not implemented on macOS");

        QMutexLocker lock(&capturedLock);
        // Two warnings in, two entries out: nothing was lost and nothing arrived twice.
        QCOMPARE(captured.size(), 2);
        QCOMPARE(captured[0].first, QtWarningMsg);
        QCOMPARE(captured[0].second, QStringLiteral("a real problem"));
        // The gap is lowered from warning to info and given a prefix, not swallowed.
        QCOMPARE(captured[1].first, QtInfoMsg);
        QCOMPARE(
            captured[1].second,
            QStringLiteral("Ignored WebKit macOS gap: scrollView is not implemented on macOS"));
    }

    // --- Window bootstrap

    void windowBootstrapAppliesTheSettings() {
        QWidget window;
        // Starts the window away from the centre, so that the placement checks below have
        // something to detect.
        window.move(3, 4);
        QVERIFY(bootstrapDesktopWindow(&window));
        QCOMPARE(window.minimumSize(), QSize(880, 600));
        QCOMPARE(window.size(), QSize(1280, 840));
        QCOMPARE(window.windowTitle(), QStringLiteral("TARVO"));
        // rgba() puts alpha first: the colour is fully opaque, with red and green 12 and blue 14.
        QCOMPARE(window.palette().color(QPalette::Window).rgba(), 0xFF0C0C0Eu);
        QVERIFY(window.autoFillBackground());
        QVERIFY(window.isVisible());

        const QRect area = window.screen()->availableGeometry();
        const QRect frame = window.frameGeometry();
        // The frame includes the window's decorations, while the available area leaves out panels.
        // On a screen 800 wide the 1280 wide window takes the second branch. The tolerance of 1
        // allows for halving odd sizes.
        if (frame.width() <= area.width() && frame.height() <= area.height())
            QVERIFY(qAbs(frame.center().x() - area.center().x()) <= 1);
        else // larger than the screen: the title bar stays reachable
            QVERIFY(frame.top() >= area.top() && frame.left() >= area.left());

        // QWidget::resize respects the minimum size, so 100 x 100 ends up as 880 x 600.
        window.resize(100, 100);
        QCOMPARE(window.size(), QSize(880, 600));
    }

    void windowBootstrapWithoutWindowOnlyReports() {
        // The warning holds no gap phrase, so the guards installed earlier let it through
        // unchanged.
        QTest::ignoreMessage(QtWarningMsg, "Desktop window show failed: no window");
        QVERIFY(!bootstrapDesktopWindow(nullptr));
    }
};

// Creates a full QApplication, which the widgets, the clipboard and the screen queries need.
QTEST_MAIN(AppNativeTest)
#include "test_app_native.moc"
