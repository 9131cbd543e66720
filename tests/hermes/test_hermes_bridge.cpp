// The Hermes bridge with fake hermes, gio and terminal programs on a private PATH, and real
// loopback servers on Hermes' probe ports inside a private network.

#include "native/hermes/desktop_entry_exec.h"
#include "native/hermes/hermes_bridge.h"
#include "native/hermes/hermes_quoting.h"
#include "support/fake_clock.h"
#include "support/loopback_http_server.h"
#include "support/standin_namespace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <qcorotask.h>

using namespace tarvo;
using Server = test::LoopbackHttpServer;

namespace {

// A program that writes its arguments, its folder and HERMES_DESKTOP_CWD to <log>/<name>.log
// (one per line), then sleeps and exits as told.
void writeFake(const QString& path, const QString& logDir, int exitCode, int sleepSeconds = 0) {
    // The parent folder must exist already, as nothing here creates it.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The log is named after the program, so bin/hermes writes to logs/hermes.log. Two fakes with
    // the same file name would overwrite each other's log.
    const QString log = logDir + u'/' + QFileInfo(path).fileName() + QStringLiteral(".log");
    // The script writes to a .tmp file and then renames it, so a test that polls for the log sees
    // all of it or nothing. mv and sleep have full paths because PATH holds nothing but the fakes.
    // The log path stands in single quotes and must not contain one itself.
    QString script = QStringLiteral("#!/bin/sh\n{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; "
                                    "printf 'cwd=%s\\n' \"$(pwd)\"; "
                                    "printf 'env=%s\\n' \"$HERMES_DESKTOP_CWD\"; } > '") +
                     log + QStringLiteral(".tmp'\n/bin/mv '") + log + QStringLiteral(".tmp' '") +
                     log + QStringLiteral("'\n");
    // The sleep comes after the log, which can therefore be read while the program is still
    // running.
    if (sleepSeconds > 0)
        script += QStringLiteral("/bin/sleep ") + QString::number(sleepSeconds) + u'\n';
    script += QStringLiteral("exit ") + QString::number(exitCode) + u'\n';
    file.write(script.toUtf8());
    // Closed before anyone runs it: the text has to reach the file, and Linux refuses to execute a
    // file that is open for writing.
    file.close();
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                QFileDevice::ExeOwner));
}

// Unlike writeFake this creates the parent folders, and it leaves the file without execute
// permission.
void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A missing log gives an empty list, which is what lets QTRY_COMPARE wait for one to appear. Empty
// arguments are skipped, so the logs cannot show them.
QStringList readLog(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// Each test builds a bridge from options(), which cut it off from the real system: programs, home
// and desktop entries come from a temporary folder, and clipboard and browser are replaced by
// members that record the calls. A test puts fakes where the bridge will look, runs a probe or a
// launch to its end, then compares the message with the logs the fakes wrote. The clock and the
// recording members belong to the test object, which outlives the bridges.
class HermesBridgeTest : public QObject {
    Q_OBJECT

    test::FakeClock clock_;
    // Held by pointer so that init can replace it; the previous folder is deleted with its
    // contents at that moment.
    std::unique_ptr<QTemporaryDir> dir_;
    QString bin_, logs_, home_;
    QString clipboard_;
    QList<QUrl> opened_;

    HermesBridge::Options options(int commandTimeoutMs = 10000) {
        HermesBridge::Options o;
        QProcessEnvironment env;
        // PATH has this one folder, so a hermes or a terminal installed on the machine cannot be
        // found by accident.
        env.insert(QStringLiteral("PATH"), bin_);
        env.insert(QStringLiteral("HOME"), home_);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home_ + QStringLiteral("/share"));
        // This folder is not created, so desktop entries can come from the fake home alone.
        env.insert(QStringLiteral("XDG_DATA_DIRS"), dir_->filePath(QStringLiteral("none")));
        o.environment = HermesEnvironment{env};
        // Nothing listens on these: offline unless a test serves them.
        o.serveOrigin = QUrl(QStringLiteral("http://127.0.0.1:9"));
        o.gatewayOrigin = QUrl(QStringLiteral("http://127.0.0.1:9"));
        o.docsUrl = QUrl(QStringLiteral("https://docs.example/hermes"));
        o.commandTimeoutMs = commandTimeoutMs;
        o.setClipboard = [this](const QString& text) { clipboard_ = text; };
        // Returning true reports the page as opened.
        o.openUrl = [this](const QUrl& url) {
            opened_ << url;
            return true;
        };
        o.clock = &clock_;
        return o;
    }

    // Tests choose the surface and at times the prompt; mode, channel and return address are the
    // same throughout, which is why "orchestrate" turns up in the expected messages.
    HermesHandoffV1 handoff(const QString& surface,
                            const QString& prompt = QStringLiteral("Fix CI")) {
        HermesBridge::WorkspaceHandoff extra;
        extra.surface = surface;
        extra.channel = QStringLiteral("general");
        return HermesBridge::handoffForWorkspace(QStringLiteral("orchestrate"), prompt,
                                                 QStringLiteral("https://tarvo.work"), extra,
                                                 clock_);
    }

    // Must match the name writeFake builds from the program's file name.
    QString log(const QString& program) const {
        return logs_ + u'/' + program + QStringLiteral(".log");
    }

private Q_SLOTS:
    // QTest calls this before every test and every data row, so no fake, log or recorded call is
    // carried over to the next.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        bin_ = dir_->filePath(QStringLiteral("bin"));
        logs_ = dir_->filePath(QStringLiteral("logs"));
        home_ = dir_->filePath(QStringLiteral("home"));
        for (const QString& d : {bin_, logs_, home_})
            QVERIFY(QDir().mkpath(d));
        clipboard_.clear();
        opened_.clear();
    }

    void quoting_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QString>("appleScript");
        // Empty text must still be a word of its own, or the argument would vanish from the
        // command line.
        QTest::newRow("empty") << QString() << "''"
                               << "\"\"";
        // Nothing can be escaped inside single quotes in a shell, so the text is closed, an
        // escaped quote is added and the text is opened again: 'it' then \' then 's'.
        QTest::newRow("single quote") << "it's"
                                      << "'it'\\''s'"
                                      << "\"it's\"";
        // In the shell's single quotes both characters stand for themselves; in AppleScript each
        // of them needs a backslash.
        QTest::newRow("double quote and backslash") << "a\"b\\c"
                                                    << "'a\"b\\c'"
                                                    << "\"a\\\"b\\\\c\"";
    }
    void quoting() {
        QFETCH(QString, text);
        QFETCH(QString, shell);
        QFETCH(QString, appleScript);
        QCOMPARE(shellQuote(text), shell);
        QCOMPARE(appleScriptString(text), appleScript);
    }

    void execLine_data() {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QStringList>("words");
        // %U has no files to stand for and is left out altogether, not passed on as an empty word.
        QTest::newRow("field codes dropped")
            << QStringLiteral("hermes-desktop %U --x")
            << QStringList{QStringLiteral("hermes-desktop"), QStringLiteral("--x")};
        // The Exec line reads "/opt/Hermes Agent/hermes" --flag "a \"b\"". The quotes hold the
        // blanks together and are removed, and the escaped ones become part of the word.
        QTest::newRow("quoted with spaces")
            << QStringLiteral("\"/opt/Hermes Agent/hermes\" --flag \"a \\\"b\\\"\"")
            << QStringList{QStringLiteral("/opt/Hermes Agent/hermes"), QStringLiteral("--flag"),
                           QStringLiteral("a \"b\"")};
        // A doubled percent sign is an escaped one, not a field code.
        QTest::newRow("percent kept") << QStringLiteral("run 100%%")
                                      << QStringList{QStringLiteral("run"), QStringLiteral("100%")};
        // No shell takes part, so single quotes, the tilde and the semicolon are ordinary
        // characters and the line is split at blanks alone.
        QTest::newRow("no shell") << QStringLiteral("sh -c 'rm -rf ~'; echo")
                                  << QStringList{QStringLiteral("sh"),  QStringLiteral("-c"),
                                                 QStringLiteral("'rm"), QStringLiteral("-rf"),
                                                 QStringLiteral("~';"), QStringLiteral("echo")};
        // The whole line is refused, including the good word before the open quote, so that half a
        // command is not run.
        QTest::newRow("unterminated quote") << "a \"b" << QStringList{};
    }
    void execLine() {
        QFETCH(QString, exec);
        QFETCH(QStringList, words);
        QCOMPARE(splitExecLine(exec), words);
    }

    void nothingInstalled() {
        HermesBridge bridge(options());
        // waitFor runs the event loop until the coroutine is done, so processes and network
        // replies are handled in the meantime.
        const HermesBridgeStatus status = QCoro::waitFor(bridge.probe());
        QCOMPARE(status.presence, HermesPresence::missing);
        QCOMPARE(status.summary(), QStringLiteral("Hermes not found · serve offline"));
        const HermesLaunchResult result =
            QCoro::waitFor(bridge.openWithHandoff(handoff(QStringLiteral("desktop"))));
        QCOMPARE(result.message,
                 QStringLiteral("Hermes not installed; docs opened + handoff on clipboard"));
        // The handoff must reach the clipboard even though nothing could be started, because the
        // user is told to find it there.
        QVERIFY(clipboard_.startsWith(HermesHandoffV1::clipboardMarker));
        QVERIFY(clipboard_.contains(QLatin1String("tarvo://hermes/return")));
        QCOMPARE(opened_, QList<QUrl>{QUrl(QStringLiteral("https://docs.example/hermes"))});
    }

    // HERMES_DESKTOP_HERMES pointing nowhere hides HERMES_BIN; the PATH still finds the tool.
    void cliLookupOrder() {
        writeFake(bin_ + QStringLiteral("/hermes"), logs_, 0);
        writeFake(home_ + QStringLiteral("/other-hermes"), logs_, 0);
        HermesBridge::Options o = options();
        o.environment.variables.insert(QStringLiteral("HERMES_BIN"),
                                       home_ + QStringLiteral("/other-hermes"));
        // Both tools exist at this point, so finding the other one shows that HERMES_BIN goes
        // before the PATH.
        HermesBridge viaBin(o);
        QCOMPARE(QCoro::waitFor(viaBin.probe()).cliPath,
                 std::optional<QString>(home_ + QStringLiteral("/other-hermes")));
        o.environment.variables.insert(QStringLiteral("HERMES_DESKTOP_HERMES"),
                                       home_ + QStringLiteral("/missing"));
        HermesBridge hidden(o);
        const HermesBridgeStatus status = QCoro::waitFor(hidden.probe());
        QCOMPARE(status.cliPath, std::optional<QString>(bin_ + QStringLiteral("/hermes")));
        QCOMPARE(status.summary(), QStringLiteral("hermes CLI found · serve offline"));
    }

    // hermes desktop, in a folder whose name has spaces and quotes.
    void desktopThroughTheCli() {
        writeFake(bin_ + QStringLiteral("/hermes"), logs_, 0);
        // Blanks and both kinds of quote would break the path if it went through a shell unquoted
        // at any step.
        const QString project = dir_->filePath(QStringLiteral("my \"odd\" project's dir"));
        QVERIFY(QDir().mkpath(project));
        HermesBridge::Options o = options();
        o.environment.variables.insert(QStringLiteral("TARVO_HERMES_CWD"), project);
        HermesBridge bridge(o);
        const HermesLaunchResult result =
            QCoro::waitFor(bridge.openWithHandoff(handoff(QStringLiteral("desktop"))));
        QCOMPARE(result.message, QStringLiteral("Opened hermes desktop --cwd ") + project +
                                     QStringLiteral(" (handoff on clipboard)"));
        // The folder must arrive in three ways: as the --cwd argument, as the working directory
        // and in HERMES_DESKTOP_CWD. The log is read without polling, so the command must have
        // written it before the launch returns.
        QCOMPARE(readLog(log(QStringLiteral("hermes"))),
                 (QStringList{QStringLiteral("desktop"), QStringLiteral("--cwd"), project,
                              QStringLiteral("cwd=") + project, QStringLiteral("env=") + project}));
        QCOMPARE(result.handoff.surface, QStringLiteral("desktop"));
    }

    // `hermes desktop` that stays in the foreground past the wait has started: it is reported as
    // opened, not replaced by a terminal, and it is still running afterwards.
    void desktopThatStaysRunningIsLeftRunning() {
        const QString pidFile = logs_ + QStringLiteral("/hermes.pid");
        // exec replaces the shell by sleep under the same process number, so the number written by
        // echo is that of the program that keeps running.
        writeFile(bin_ + QStringLiteral("/hermes"),
                  "#!/bin/sh\necho $$ > '" + pidFile.toUtf8() + "'\nexec /bin/sleep 60\n");
        // writeFile does not make its file executable, so that is done here.
        QVERIFY(QFile::setPermissions(bin_ + QStringLiteral("/hermes"),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // There is a terminal to fall back to, so the missing log further down shows that the
        // bridge did not use it.
        writeFake(bin_ + QStringLiteral("/x-terminal-emulator"), logs_, 0);
        // The bridge waits half a second while the program runs for a minute, so the wait is sure
        // to run out first.
        HermesBridge bridge(options(500));
        const HermesLaunchResult result =
            QCoro::waitFor(bridge.openWithHandoff(handoff(QStringLiteral("desktop"))));
        QCOMPARE(result.message,
                 QStringLiteral("Opened hermes desktop (handoff on clipboard, mode=orchestrate)"));
        QCOMPARE(result.handoff.surface, QStringLiteral("desktop"));
        QVERIFY(!QFile::exists(log(QStringLiteral("x-terminal-emulator"))));
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const pid_t pid = file.readAll().trimmed().toInt();
        QVERIFY(pid > 0);
        // Signal 0 is not delivered; it just tells whether the process exists. The program is
        // ended before the result is checked, as a failing check returns at once and would leave
        // it running.
        const bool alive = ::kill(pid, 0) == 0;
        ::kill(pid, SIGTERM);
        QVERIFY(alive);
    }

    // A failing desktop start falls back to the CLI in a terminal, as surface "cli".
    void desktopFailsThenTerminal() {
        // Exit code 1 makes the desktop start fail; the same program is then named to the terminal
        // by its full path.
        writeFake(bin_ + QStringLiteral("/hermes"), logs_, 1);
        writeFake(bin_ + QStringLiteral("/x-terminal-emulator"), logs_, 0);
        HermesBridge bridge(options(800));
        const HermesLaunchResult result =
            QCoro::waitFor(bridge.openWithHandoff(handoff(QStringLiteral("desktop"))));
        QCOMPARE(result.message,
                 QStringLiteral("Opened Terminal with hermes -s tarvo-workspace; handoff on "
                                "clipboard. Paste or run /tarvo-workspace skill. Resume later: "
                                "hermes -c"));
        // The handoff was asked for as "desktop", and the result names the surface that was really
        // used.
        QCOMPARE(result.handoff.surface, QStringLiteral("cli"));
        // The terminal is not waited for, so its log may come later than the result. The first
        // four lines are its arguments; the folder and the environment follow them.
        QTRY_COMPARE(readLog(log(QStringLiteral("x-terminal-emulator"))).mid(0, 4),
                     (QStringList{QStringLiteral("-e"), bin_ + QStringLiteral("/hermes"),
                                  QStringLiteral("-s"), QStringLiteral("tarvo-workspace")}));
    }

    void cliSurfaces_data() {
        QTest::addColumn<QString>("surface");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("hermesArgs");
        // The odd capitals are intended: the surface is matched whatever its case.
        QTest::newRow("single query")
            << QStringLiteral("CLI-Query") << QStringLiteral("Fix CI") << true
            << QStringLiteral(
                   "Started hermes chat -q with -s tarvo-workspace; handoff on clipboard")
            << QStringList{QStringLiteral("-s"), QStringLiteral("tarvo-workspace"),
                           QStringLiteral("chat"), QStringLiteral("-q"), QStringLiteral("Fix CI")};
        // A prompt of blanks is no question to ask, so the surface falls back to an interactive
        // session. The empty list means that no arguments of hermes are checked.
        QTest::newRow("blank query goes to the terminal")
            << "cli-query"
            << "   " << true
            << "Opened Terminal with hermes -s tarvo-workspace; handoff on clipboard. Paste or run "
               "/tarvo-workspace skill. Resume later: hermes -c"
            << QStringList{};
        // With no terminal program on the PATH, hermes is started by itself, and the prompt is not
        // passed on its command line.
        QTest::newRow("no terminal: detached")
            << QStringLiteral("cli") << QStringLiteral("Fix CI") << false
            << QStringLiteral("Started hermes -s tarvo-workspace (detached); handoff on clipboard")
            << QStringList{QStringLiteral("-s"), QStringLiteral("tarvo-workspace")};
    }
    void cliSurfaces() {
        QFETCH(QString, surface);
        QFETCH(QString, prompt);
        QFETCH(bool, terminal);
        QFETCH(QString, message);
        QFETCH(QStringList, hermesArgs);
        writeFake(bin_ + QStringLiteral("/hermes"), logs_, 0);
        if (terminal)
            writeFake(bin_ + QStringLiteral("/x-terminal-emulator"), logs_, 0);
        HermesBridge bridge(options());
        const HermesLaunchResult result =
            QCoro::waitFor(bridge.openWithHandoff(handoff(surface, prompt)));
        QCOMPARE(result.message, message);
        // The fake terminal notes its arguments but does not run them, so hermes leaves a log only
        // where the bridge starts it directly. The row that opens a terminal has nothing to
        // compare.
        if (!hermesArgs.isEmpty())
            QTRY_COMPARE(readLog(log(QStringLiteral("hermes"))).mid(0, hermesArgs.size()),
                         hermesArgs);
    }

    // The desktop entry: gio first, then its own Exec line when gio fails.
    void desktopEntry_data() {
        QTest::addColumn<int>("gioExit");
        QTest::addColumn<QString>("message");
        QTest::newRow("gio launch")
            << 0 << "Opened Hermes.app with handoff on clipboard (orchestrate)";
        QTest::newRow("exec line")
            << 1 << "Opened Hermes via com.nousresearch.hermes; handoff on clipboard";
    }
    void desktopEntry() {
        QFETCH(int, gioExit);
        QFETCH(QString, message);
        // The applications folder under XDG_DATA_HOME as set in options().
        const QString apps = home_ + QStringLiteral("/share/applications");
        // A decoy: its name starts with "hermes" too, but the probe below must not choose it.
        writeFile(apps + QStringLiteral("/hermes-engine-debugger.desktop"),
                  "[Desktop Entry]\nType=Application\nExec=/bin/false\n");
        // The blank in the folder's name makes the quotes in the Exec line necessary.
        const QString agent = dir_->filePath(QStringLiteral("Hermes App/hermes-app"));
        QDir().mkpath(QFileInfo(agent).path());
        writeFake(agent, logs_, 0);
        writeFile(apps + QStringLiteral("/hermes-desktop.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Hermes\nExec=\"" + agent.toUtf8() +
                      "\" %U --from-tarvo\n");
        writeFake(bin_ + QStringLiteral("/gio"), logs_, gioExit);
        HermesBridge bridge(options());
        const HermesBridgeStatus status = QCoro::waitFor(bridge.probe());
        // There is a desktop entry but no hermes on the PATH, hence the app alone.
        QCOMPARE(status.presence, HermesPresence::appOnly);
        QCOMPARE(status.appPath,
                 std::optional<QString>(apps + QStringLiteral("/hermes-desktop.desktop")));
        const HermesLaunchResult result =
            QCoro::waitFor(bridge.openWithHandoff(handoff(QStringLiteral("desktop"))));
        QCOMPARE(result.message, message);
        // gio must have been tried first in both rows, also in the one where it fails.
        QCOMPARE(readLog(log(QStringLiteral("gio"))).mid(0, 2),
                 (QStringList{QStringLiteral("launch"), *status.appPath}));
        // %U is dropped, so --from-tarvo is the first argument. Until the log exists value(0) is
        // an empty text, and the check keeps waiting.
        if (gioExit != 0)
            QTRY_COMPARE(readLog(log(QStringLiteral("hermes-app"))).value(0),
                         QStringLiteral("--from-tarvo"));
    }

    // Anything below 500 is up; the serve probe tries /api/status, then /.
    void probes_data() {
        QTest::addColumn<int>("statusCode");
        QTest::addColumn<int>("rootCode");
        QTest::addColumn<int>("healthCode");
        QTest::addColumn<QString>("summary");
        // The first answer settles the serve probe, so the code for the root does not matter here.
        // A 404 still proves that something is listening on the gateway's port.
        QTest::newRow("status answers, gateway 404")
            << 200 << 0 << 404 << "Hermes not found · serve online · messaging gateway";
        // /api/status fails with 500 and / then answers 200, so serve is online, while the
        // gateway's 500 counts as down and drops out of the summary.
        QTest::newRow("root answers, gateway 500")
            << 500 << 200 << 500 << "Hermes not found · serve online";
        // A health code of 0 means that the gateway is not started at all.
        QTest::newRow("both 500") << 500 << 500 << 0 << "Hermes not found · serve offline";
    }
    void probes() {
        QFETCH(int, statusCode);
        QFETCH(int, rootCode);
        QFETCH(int, healthCode);
        QFETCH(QString, summary);
        Server serve([&](const Server::Request& r) {
            return Server::Response{r.path == "/api/status" ? statusCode : rootCode};
        });
        Server gateway([&](const Server::Request&) { return Server::Response{healthCode}; });
        // The real ports inside the private network; free ones outside it.
        const bool ownPorts = test::inPrivateNetwork();
        // Port 0 lets the system pick a free port, so the test cannot clash with a real Hermes on
        // the machine.
        QVERIFY(serve.start(ownPorts ? 9119 : 0));
        HermesBridge::Options o = options();
        if (ownPorts) {
            // Default options carry the real addresses, so inside the private network the test
            // also checks that the ports built into the bridge are the ones served here.
            o.serveOrigin = HermesBridge::Options{}.serveOrigin;
            o.gatewayOrigin = HermesBridge::Options{}.gatewayOrigin;
        } else {
            o.serveOrigin = serve.url(QString());
        }
        // When it is not started, the origin stays on a port where nothing listens.
        if (healthCode != 0) {
            QVERIFY(gateway.start(ownPorts ? 8642 : 0));
            if (!ownPorts)
                o.gatewayOrigin = gateway.url(QString());
        }
        HermesBridge bridge(o);
        const HermesBridgeStatus status = QCoro::waitFor(bridge.probe());
        QCOMPARE(status.summary(), summary);
        // The bridge also keeps the result of the probe for callers that do not want to run
        // another.
        QCOMPARE(bridge.lastStatus()->summary(), summary);
    }
};

TARVO_PRIVATE_NETWORK_TEST_MAIN(HermesBridgeTest)
#include "test_hermes_bridge.moc"
