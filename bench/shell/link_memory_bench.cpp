// Memory of the whole process tree (the app and the web engine's processes) while links arrive:
// 50 links for the open space, then 50 that alternate between two spaces, then 20 round trips
// from the workspace to home (its Go > Home) and back by a link. Each should move, park or
// replace the one shell, so the figure stays flat. Runs tarvo-standin in a private network
// namespace. Usage: link_memory_bench [links] (default 50).

#include "base/clock.h"
#include "bench_standin.h"
#include "config/tarvo_config.h"
#include "home/home_page.h"
#include "home/sign_in_flow.h"
#include "native/signin/native_login_gate.h"
#include "platform/links/link_listener.h"
#include "platform/preferences/preference_store.h"
#include "process_memory.h"
#include "support/null_escalation_repository.h"
#include "support/null_notification_service.h"
#include "ui/navigator.h"
#include "ui/workspace/workspace_shell_page.h"
#include "web/web_view_factory.h"

#include <QAction>
#include <QApplication>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <unistd.h>

using namespace tarvo;

namespace {

// Counts the navigator's entries named "workspace", so a shell that was stacked rather than moved
// or replaced shows up as a number above 1. The cast fits the count to the %d of the printf calls
// below.
int workspacePages(const Navigator& navigator) {
    return int(navigator.names().count(QStringLiteral("workspace")));
}

} // namespace

int main(int argc, char** argv) {
    const bool isolated = bench::prepareBench();
    QTemporaryDir home;
    // Set before QApplication exists, so a data path looked up from here on falls inside the
    // temporary folder. That folder is declared before the application and so is removed after it
    // is gone.
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    QApplication app(argc, argv);
    // atoi gives 0 for text that is no number, and max lifts 0 or a negative count to 1. With
    // fewer than 10 links the passes print no progress lines.
    const int links = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
    test::StandinFixture standin;
    if (!bench::startStandin(isolated, standin))
        return 2;

    // The services below hold plain pointers to these four objects. Declared ahead of the window,
    // they are destroyed after it and the widgets it owns.
    platform::PreferenceStore prefs(home.filePath(QStringLiteral("tarvo.conf")));
    const Clock clock;
    NativeLoginGate gate(clock, &prefs);
    platform::LinkListener listener;
    QWidget window;
    window.resize(1280, 840);
    auto* navigator = new Navigator(&window);
    navigator->resize(window.size());
    HomeServices services;
    services.preferences = &prefs;
    services.links = &listener;
    services.gate = &gate;
    services.clock = &clock;
    services.notifications = std::make_unique<NullNotificationService>();
    services.escalations = std::make_unique<NullEscalationRepository>();
    services.hermes = std::make_unique<HermesBridge>();
    auto* page = new HomePage(std::move(services), navigator, nullptr);
    WorkspaceShellServices shell;
    shell.webViewFactory = [](QWidget* parent) { return createWebView(parent); };
    page->setWorkspaceShellServices(std::move(shell));
    navigator->push(page, QStringLiteral("home"));
    window.show();
    page->start();
    HomeController& controller = page->controller();
    // Runs the event loop while it waits, returning as soon as the start is done or giving up
    // after 30 seconds.
    if (!QTest::qWaitFor([&] { return controller.bootstrapFinished(); }, 30000)) {
        std::fprintf(stderr, "the home did not finish its start\n");
        return 1;
    }

    // Sign in to the default organisation: the shell redeems a code and settles.
    const QJsonObject reply =
        standin.control("POST", QStringLiteral("/control/codes"), QJsonObject{}).json();
    const QString host = QStringLiteral("tarvo.halvern.localhost");
    controller.signIn().onAuthComplete(QStringLiteral("/~general"),
                                       QStringLiteral("ada@halvern.io"),
                                       reply[QStringLiteral("code")].toString(),
                                       QStringLiteral("u-ada"), QStringLiteral("Ada"), host);
    QTest::qWait(4000);
    const qint64 pid = getpid();
    // The baseline comes after sign-in, so the cost of starting the web engine is not counted as
    // growth. PSS splits shared pages among the processes that map them, so the sum over the tree
    // does not count them twice.
    const qint64 start = bench::treePssKiB(pid);
    std::printf("after sign-in: %6.1f MiB, %d workspace page(s)\n", start / 1024.0,
                workspacePages(*navigator));

    const auto deliver = [&](int count, bool alternate, const char* what) {
        for (int i = 1; i <= count; ++i) {
            // Odd links go to acme and even ones to halvern: link 1 of the alternating pass
            // already changes space, and with the default 50 the last one ends on halvern.
            const bool other = alternate && i % 2 == 1;
            listener.deliver(
                QUrl(other ? QStringLiteral("https://tarvo.acme.localhost/~c%1").arg(i)
                           : QStringLiteral("https://tarvo.halvern.localhost/~c%1").arg(i)));
            // The wait runs the event loop, so each link has time to take effect before the next
            // arrives. 50 links take at least 30 seconds.
            QTest::qWait(600);
            if (i % 10 == 0)
                std::printf("%s, %3d links: %6.1f MiB, %d workspace page(s)\n", what, i,
                            bench::treePssKiB(pid) / 1024.0, workspacePages(*navigator));
        }
    };
    deliver(links, false, "same space   ");
    deliver(links, true, "two spaces   ");
    QTest::qWait(3000);
    const qint64 end = bench::treePssKiB(pid);
    // Kept as the base for the mapping comparison at the end, so that list leaves out growth from
    // the link passes.
    const QMap<QString, qint64> endMappings = bench::treePssByMappingKiB(pid);
    // Example: 400 MiB at sign-in and 420 MiB now print as +20.0 MiB and 1.05x.
    std::printf("after %d links: %.1f MiB (%+.1f MiB since sign-in, %.2fx; goal <= 1.05x), "
                "%d workspace page(s)\n",
                2 * links, end / 1024.0, (end - start) / 1024.0, double(end) / double(start),
                workspacePages(*navigator));

    // Home and back, as the user goes: the workspace's Go > Home, then a link to the space.
    constexpr int roundTrips = 20;
    for (int i = 1; i <= roundTrips; ++i) {
        // Looked up again on each trip, since the link that ended the last one may have brought a
        // different page and a kept pointer could dangle.
        auto* open = navigator->findChild<WorkspaceShellPage*>();
        QAction* goHome = nullptr;
        // With no workspace page the list is empty, so that case ends in the same check as a
        // missing action.
        for (QAction* action : open ? open->findChildren<QAction*>() : QList<QAction*>()) {
            // Matched by its Alt+Home shortcut, which does not depend on the menu's wording.
            if (action->shortcut() == QKeySequence(Qt::ALT | Qt::Key_Home))
                goHome = action;
        }
        if (!goHome) {
            std::fprintf(stderr, "round trip %d: no workspace with a Home item\n", i);
            return 1;
        }
        goHome->trigger();
        QTest::qWait(600);
        listener.deliver(QUrl(QStringLiteral("https://tarvo.halvern.localhost/~r%1").arg(i)));
        QTest::qWait(600);
    }
    QTest::qWait(3000);
    // Measured against the figure after the links, not the one at sign-in, so the ratio shows only
    // what the round trips added.
    const qint64 back = bench::treePssKiB(pid);
    std::printf("after %d round trips to home: %.1f MiB (%+.1f MiB since the links, %.2fx; goal "
                "<= 1.05x), %d workspace page(s)\n",
                roundTrips, back / 1024.0, (back - end) / 1024.0, double(back) / double(end),
                workspacePages(*navigator));
    std::printf("PSS by mapping, after the round trips minus before (largest 8):\n");
    // The later reading goes first, so a plus sign means growth: a mapping that went from 100 to
    // 112 MiB prints as +12.0.
    bench::printMappingDifference(bench::treePssByMappingKiB(pid), endMappings, 8);
    // The goals are only printed; a ratio above 1.05 still exits with 0.
    return 0;
}
