// A hand-off that comes by link, end to end: the home controller with a real Hermes bridge, a
// fake `hermes` on a private PATH that logs every run, and the real confirmation dialog.

#include "home/home_test_support.h"
#include "home/link_router.h"
#include "native/hermes/hermes_launch_check.h"
#include "native/signin/native_login_gate.h"
#include "platform/links/link_listener.h"
#include "platform/preferences/preference_store.h"
#include "support/fake_clock.h"
#include "ui/hermes/hermes_handoff_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Shows the real dialog, as the home page does.
class ConfirmingPresenter : public RecordingPresenter {
public:
    // The review is moved into the dialog and the answer comes back through the awaited task, so a
    // hand-off stays undecided until the test clicks, accepts or rejects the dialog that
    // openDialog() finds.
    QCoro::Task<bool> confirmHermesHandoff(HermesHandoffReview review) override {
        return HermesHandoffDialog::ask(std::move(review), nullptr);
    }
};

// Walks the top-level widgets and gives null when no hand-off dialog is visible. The visibility
// test leaves out a dialog that was closed but not yet deleted, so the tests can wait on this both
// for a dialog to appear and for it to go.
HermesHandoffDialog* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<HermesHandoffDialog*>(w); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

void makeExecutable(const QString& path, const QByteArray& script) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(script);
    // Closing flushes the script to disk before the mode is set. The owner's execute bit is what
    // lets a PATH lookup start it as a program.
    file.close();
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                QFileDevice::ExeOwner));
}

} // namespace

// Each test gets its own folder with a fake `hermes`, a home and a log. What the bridge starts is
// read back through runs(), and what it copies lands in clipboard_, so a test can tell "nothing
// happened" from "exactly this ran" without a real Hermes or the system clipboard.
class HermesLinkHandoffTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    QString bin_, home_, project_, log_, clipboard_;

    QString path(const QString& name) const { return dir_->filePath(name); }

    // One line per run of the fake: its folder, then each argument after a "|".
    QStringList runs() const {
        QFile file(log_);
        // The fake creates the log on its first run, so a log that cannot be opened reads as no
        // runs.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Each run ends in a newline, and skipping empty parts drops the piece after the last one,
        // so the list's size is the number of runs. An argument with a line break would split into
        // two entries, which is why the prompts here are single lines.
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    std::unique_ptr<HermesBridge> bridge(FakeClock& clock) {
        HermesBridge::Options o;
        // Starts empty rather than as a copy of the system's environment, so a Hermes installed on
        // the machine or the developer's own home cannot leak into the result. The "none" folder
        // is never created.
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), bin_);
        env.insert(QStringLiteral("HOME"), home_);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home_ + QStringLiteral("/share"));
        env.insert(QStringLiteral("XDG_DATA_DIRS"), path(QStringLiteral("none")));
        o.environment = HermesEnvironment{env};
        o.serveOrigin = QUrl(QStringLiteral("http://127.0.0.1:9"));
        o.gatewayOrigin = QUrl(QStringLiteral("http://127.0.0.1:9"));
        // The bridge keeps this object and the clock by pointer, so both must outlive it.
        o.setClipboard = [this](const QString& text) { clipboard_ = text; };
        o.clock = &clock;
        return std::make_unique<HermesBridge>(o);
    }

    // Declaration order matters: members are destroyed in reverse, so the controller goes first,
    // while the gate, clock, links, launcher and presenter it was given are still alive. The
    // preferences likewise need `dir` to exist before them.
    struct Home {
        QTemporaryDir dir;
        platform::PreferenceStore prefs{dir.filePath(QStringLiteral("tarvo.conf"))};
        ConfirmingPresenter presenter;
        RecordingLauncher launcher;
        platform::LinkListener links;
        FakeClock clock;
        NativeLoginGate gate{clock, &prefs};
        std::unique_ptr<HomeController> controller;
    };

    HomeController& boot(Home& h) {
        HomeServices services = homeServices(h.prefs, h.gate, h.clock);
        services.launcher = &h.launcher;
        services.links = &h.links;
        // Takes the place of the default bridge that homeServices() put there. Without this the
        // controller would not use the private PATH.
        services.hermes = bridge(h.clock);
        h.controller = std::make_unique<HomeController>(std::move(services), h.presenter);
        QCoro::waitFor(h.controller->bootstrap());
        return *h.controller;
    }

    // Values are percent-encoded before they enter the query, because a raw "#" or "&" would end
    // or split it: "#ops" travels as "%23ops" and a "/" in a folder as "%2F".
    QUrl link(const QList<std::pair<QString, QString>>& values) const {
        QUrlQuery query;
        for (const auto& [key, value] : values)
            query.addQueryItem(key, QString::fromUtf8(QUrl::toPercentEncoding(value)));
        QUrl url(QStringLiteral("tarvo://hermes/open"));
        url.setQuery(query);
        return url;
    }

private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        bin_ = path(QStringLiteral("bin"));
        home_ = path(QStringLiteral("home"));
        project_ = home_ + QStringLiteral("/work/site");
        log_ = path(QStringLiteral("hermes.log"));
        // mkpath() creates the parents too, so making home/work/site also makes the home folder
        // and home/work.
        for (const QString& d : {bin_, project_})
            QVERIFY(QDir().mkpath(d));
        // The script names /bin/sh in full and needs nothing beyond the shell's own commands, as
        // its PATH holds just the fake. Started in /x with `chat -q Go`, it appends
        // "/x|chat|-q|Go".
        makeExecutable(bin_ + QStringLiteral("/hermes"),
                       "#!/bin/sh\n{ printf '%s' \"$(pwd)\"; for a in \"$@\"; do printf '|%s' "
                       "\"$a\"; done; printf '\\n'; } >> '" +
                           log_.toUtf8() + "'\n");
        clipboard_.clear();
    }

    // A test that fails halfway leaves its dialog open. Rejecting hides it, so the loop moves on
    // to the next and ends when none is visible.
    void cleanup() {
        while (HermesHandoffDialog* dialog = openDialog())
            dialog->reject();
    }

    // Nothing of the link runs until the user says yes; then exactly what they saw runs, once.
    // The menu's launch is plain Hermes before and after.
    void linkHandoffRunsOnlyAsConfirmed() {
        Home h;
        HomeController& home = boot(h);
        const QString prompt = QStringLiteral("Fix the build, then tell #ops");
        home.links().onDeepLink(
            link({{QStringLiteral("surface"), QStringLiteral("cli-query")},
                  {QStringLiteral("prompt"), prompt},
                  {QStringLiteral("projectPath"), project_},
                  {QStringLiteral("skills"), QStringLiteral("review,tests")},
                  {QStringLiteral("returnUrl"), QStringLiteral("https://ops.example/")}}));
        QTRY_VERIFY(openDialog());
        HermesHandoffDialog* dialog = openDialog();
        QCOMPARE(runs(), QStringList{});
        QVERIFY(clipboard_.isEmpty());

        // The menu item meanwhile: plain Hermes, nothing of the link.
        QCoro::waitFor(home.openHermes());
        // The dialog is still waiting while this launch runs: the folder is the test's own current
        // one, not the link's project.
        QCOMPARE(runs(), QStringList{QDir::currentPath() + QStringLiteral("|desktop")});
        QVERIFY(!clipboard_.contains(prompt));

        QCOMPARE(dialog->shown(QStringLiteral("prompt")), prompt);
        QCOMPARE(dialog->shown(QStringLiteral("folder")), project_);
        QCOMPARE(dialog->shown(QStringLiteral("skills")), QStringLiteral("review,tests"));
        QCOMPARE(dialog->shown(QStringLiteral("surface")), QStringLiteral("cli-query"));
        QCOMPARE(dialog->shown(QStringLiteral("returnUrl")),
                 QStringLiteral("https://ops.example/"));
        QVERIFY(dialog->runButton()->isEnabled());
        QTest::mouseClick(dialog->runButton(), Qt::LeftButton);

        // The fake puts the folder first, then the arguments in order: the skills as one
        // comma-joined value, then the one-shot query. The return address is not among them; it
        // reaches the user through the clipboard, checked below.
        const QString seen = project_ + QStringLiteral("|-s|review,tests|chat|-q|") + prompt;
        // Entry 0 is the menu launch from above, so the confirmed hand-off is entry 1.
        QTRY_COMPARE(runs().size(), 2);
        QCOMPARE(runs().at(1), seen);
        QVERIFY(clipboard_.contains(QLatin1String("https://ops.example/")));
        QTRY_VERIFY(home.status() && home.status()->startsWith(QLatin1String("Started hermes")));

        // Once: the next menu launch is plain again.
        QCoro::waitFor(home.openHermes());
        QCOMPARE(runs().size(), 3);
        QCOMPARE(runs().at(2), QDir::currentPath() + QStringLiteral("|desktop"));
    }

    // A refused hand-off says why and cannot be run; closing it runs nothing.
    void refusedHandoffCannotRun_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("problem");
        QTest::newRow("skill as an option") << "skills"
                                            << "--yolo"
                                            << "Refused: a skill may not start with \"-\".";
        QTest::newRow("prompt as an option") << "prompt"
                                             << "--help"
                                             << "Refused: the prompt may not start with \"-\".";
        QTest::newRow("folder outside home") << "projectPath"
                                             << "outside"
                                             << "Refused: the folder is outside your home folder.";
        // The path text lies inside the home, but the folder is a symbolic link to "outside", so
        // comparing the text alone would let it through.
        QTest::newRow("home's link to outside")
            << "projectPath"
            << "home/escape"
            << "Refused: the folder is outside your home folder.";
        QTest::newRow("missing folder") << "projectPath"
                                        << "home/nowhere"
                                        << "Refused: the folder does not exist.";
        // The home does contain a "work" folder, so this row shows that a relative path is not
        // looked up from there.
        QTest::newRow("relative folder") << "projectPath"
                                         << "work"
                                         << "Refused: the folder does not exist.";
    }
    void refusedHandoffCannotRun() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, problem);
        QVERIFY(QDir().mkpath(path(QStringLiteral("outside"))));
        QVERIFY(QFile::link(path(QStringLiteral("outside")), home_ + QStringLiteral("/escape")));
        // Rows hold paths relative to the test's folder, since its name is not known until run
        // time; "home/nowhere" becomes an absolute path. "work" must stay relative, as that is
        // what its row tests.
        if (key == QLatin1String("projectPath") && value != QLatin1String("work"))
            value = path(value);
        Home h;
        HomeController& home = boot(h);
        QList<std::pair<QString, QString>> values{
            {QStringLiteral("surface"), QStringLiteral("cli-query")}, {key, value}};
        // The prompt row brings its own prompt; a second one would put the same key in the link
        // twice.
        if (key != QLatin1String("prompt"))
            values.append({QStringLiteral("prompt"), QStringLiteral("Go")});
        home.links().onDeepLink(link(values));
        QTRY_VERIFY(openDialog());
        HermesHandoffDialog* dialog = openDialog();
        QCOMPARE(dialog->shown(QStringLiteral("problem")), problem);
        QVERIFY(!dialog->runButton()->isEnabled());
        // accept() goes round the disabled button, so this checks that a refusal holds even if the
        // dialog is closed as accepted.
        dialog->accept();
        QTRY_VERIFY(!openDialog());
        QCoreApplication::processEvents();
        QCOMPARE(runs(), QStringList{});
        QVERIFY(clipboard_.isEmpty());

        // The bridge refuses it too, whoever asks.
        HermesHandoffV1 handoff;
        // Built by hand, so neither the link parser nor the dialog has seen it: the refusal, with
        // the same words, has to come from the bridge itself.
        handoff.surface = QStringLiteral("cli-query");
        handoff.prompt = QStringLiteral("Go");
        if (key == QLatin1String("skills"))
            handoff.skills = QStringList{value};
        else if (key == QLatin1String("prompt"))
            handoff.prompt = value;
        else
            handoff.projectPath = value;
        FakeClock clock;
        const HermesLaunchResult result = QCoro::waitFor(bridge(clock)->openWithHandoff(handoff));
        QCOMPARE(result.message, problem);
        QCOMPARE(runs(), QStringList{});
        QVERIFY(clipboard_.isEmpty());
    }
};

// The dialog is a widget, so this test needs the QApplication that QTEST_MAIN creates.
QTEST_MAIN(HermesLinkHandoffTest)
#include "test_hermes_link_handoff.moc"
