// The program's connections follow the desktop's proxy settings: Qt's network access and the
// web engine, through a recording proxy on loopback.

#include "system_proxy.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <memory>

using namespace tarvo;

namespace {

// A proxy that answers every request itself and keeps the request lines it saw.
class RecordingProxy : public QTcpServer {
public:
    QStringList requests;

    RecordingProxy() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->canReadLine())
                        return;
                    requests << QString::fromLatin1(socket->readLine()).trimmed();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 7\r\nConnection: close\r\n"
                                  "\r\nproxied");
                    socket->disconnectFromHost();
                });
            }
        });
    }
};

} // namespace

class SystemProxyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // With the system's settings in use, Qt's network access and the web engine both go
    // through http_proxy, even where Qt was built not to use them by default.
    void networkFollowsTheSystemProxy() {
        RecordingProxy proxy;
        QVERIFY(proxy.listen(QHostAddress::LocalHost));
        qputenv("http_proxy",
                QStringLiteral("http://127.0.0.1:%1").arg(proxy.serverPort()).toUtf8());
        qunsetenv("no_proxy");
        qunsetenv("NO_PROXY");
        // Chromium reads the environment only when no desktop's own proxy settings apply.
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("DESKTOP_SESSION");
        QNetworkProxyFactory::setUseSystemConfiguration(false);
        host::useSystemProxy();
        QVERIFY(QNetworkProxyFactory::usesSystemConfiguration());
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(
            network.get(QNetworkRequest(QUrl(QStringLiteral("http://updates.tarvo.invalid/x")))));
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->readAll(), QByteArray("proxied"));
        QCOMPARE(proxy.requests,
                 QStringList{QStringLiteral("GET http://updates.tarvo.invalid/x HTTP/1.1")});

        QWebEngineProfile profile; // off the record: nothing of it stays
        QWebEnginePage page(&profile);
        bool loaded = false;
        connect(&page, &QWebEnginePage::loadFinished, &page, [&loaded](bool) { loaded = true; });
        page.load(QUrl(QStringLiteral("http://pages.tarvo.invalid/")));
        QTRY_VERIFY_WITH_TIMEOUT(loaded, 30000);
        qunsetenv("http_proxy");
        QVERIFY2(
            proxy.requests.contains(QStringLiteral("GET http://pages.tarvo.invalid/ HTTP/1.1")),
            qPrintable(proxy.requests.join(u'|')));
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    SystemProxyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_system_proxy_e2e.moc"
