// tarvo-standin: a stand-in workspace platform on loopback, for the demo and the tests.
#include "certificate_authority.h"
#include "standin_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// Read end first, write end second; both stay -1 until quitOnTermination opens the pipe.
int signalPipe[2] = {-1, -1};

// A signal handler may call only async-signal-safe functions, which write is and Qt's quit is not.
// It therefore puts one byte in the pipe and leaves the rest to the event loop.
void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] auto n = ::write(signalPipe[1], &c, 1);
}

// Quit through the event loop so the temporary certificate directory is removed.
void quitOnTermination(QCoreApplication& app) {
    // The pipe and its notifier come before the handlers, so onSignal has an open descriptor to
    // write to. If pipe fails, no handler is set and both signals keep their default action.
    if (::pipe(signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] { app.quit(); });
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvo-standin"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A stand-in TARVO workspace platform on 127.0.0.1 (HTTPS, developer-mode "
                       "hosts), with a plain-HTTP control API for tests."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("HTTPS port (default 443; 0 picks one)."),
                                        QStringLiteral("port"), QStringLiteral("443"));
    const QCommandLineOption controlOption(
        QStringLiteral("control-port"),
        QStringLiteral("Control API port, plain HTTP (default 8444; 0 picks one)."),
        QStringLiteral("port"), QStringLiteral("8444"));
    const QCommandLineOption stateOption(
        QStringLiteral("state-dir"),
        QStringLiteral("Where the CA and server certificate are written (default: a temporary "
                       "directory removed on exit)."),
        QStringLiteral("dir"));
    const QCommandLineOption quietOption(QStringLiteral("quiet"),
                                         QStringLiteral("No line per request on stderr."));
    parser.addOptions({portOption, controlOption, stateOption, quietOption});
    // process ends the program itself for --help and for unknown options, so the code below runs
    // only with arguments that parsed.
    parser.process(app);

    bool portOk = false;
    bool controlOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    const uint controlPort = parser.value(controlOption).toUInt(&controlOk);
    // The range is tested before the casts to quint16 further down: 65536 would wrap to 0 and ask
    // for any free port. toUInt already refuses words and -1.
    if (!portOk || !controlOk || port > 65535 || controlPort > 65535) {
        std::fprintf(stderr, "tarvo-standin: --port and --control-port take a number 0-65535\n");
        return 2;
    }

    // Declared before the server, so it outlives it, and removed with its contents when main
    // returns. It is made even when --state-dir is given, but then its validity does not matter.
    QTemporaryDir tempDir;
    QString stateDir = parser.value(stateOption);
    if (stateDir.isEmpty()) {
        if (!tempDir.isValid()) {
            std::fprintf(stderr, "tarvo-standin: cannot create a temporary directory\n");
            return 1;
        }
        stateDir = tempDir.path();
    }

    // The order matters: the server's state supplies the host names for the certificate, and start
    // needs the paths of the finished files.
    tarvo::standin::StandinServer server;
    const auto files =
        tarvo::standin::makeCertificates(stateDir, server.state().hosts.certificateNames());
    if (!files.error.isEmpty()) {
        std::fprintf(stderr, "tarvo-standin: cannot make the certificate: %s\n",
                     qPrintable(files.error));
        return 1;
    }
    tarvo::standin::ServerOptions options;
    options.port = quint16(port);
    options.controlPort = quint16(controlPort);
    options.caFile = files.caCertificate;
    options.certificateFile = files.serverCertificate;
    options.keyFile = files.serverKey;
    options.quiet = parser.isSet(quietOption);
    if (!server.start(options)) {
        std::fprintf(stderr, "tarvo-standin: %s\n", qPrintable(server.error()));
        return 1;
    }
    quitOnTermination(app);

    const auto& hosts = server.state().hosts;
    // The ports are asked of the server, since the options may hold 0. The sign-in link leaves out
    // 443, the HTTPS default; with port 8443 it gets :8443 after the host.
    std::fprintf(stderr,
                 "tarvo-standin: serving https://%s, https://%s, https://%s, https://%s and "
                 "https://%s on 127.0.0.1:%u\n"
                 "tarvo-standin: control API http://127.0.0.1:%u/control/health; CA %s\n"
                 "tarvo-standin: sign in at https://%s%s/login\n",
                 qPrintable(hosts.apex), qPrintable(hosts.api), qPrintable(hosts.defaultWorkspace),
                 qPrintable(hosts.secondWorkspace), qPrintable(hosts.analytics), server.port(),
                 server.controlPort(), qPrintable(files.caCertificate), qPrintable(hosts.apex),
                 server.port() == 443 ? "" : qPrintable(u':' + QString::number(server.port())));
    // One JSON line on stdout tells a supervising test where everything is.
    const QJsonObject ready{{QStringLiteral("ready"), true},
                            {QStringLiteral("port"), server.port()},
                            {QStringLiteral("controlPort"), server.controlPort()},
                            {QStringLiteral("caFile"), files.caCertificate}};
    std::fprintf(stdout, "%s\n", QJsonDocument(ready).toJson(QJsonDocument::Compact).constData());
    // stdout is usually block-buffered when it goes to a pipe, and exec returns only on quitting;
    // without the flush a waiting test might not see the line until then.
    std::fflush(stdout);
    return app.exec();
}
