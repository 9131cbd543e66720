// Time from opening the workspace shell to its first finished workspace page, against a bare
// QWebEngineView loading the same kind of URL (a fresh hand-off redeem that lands on /~general)
// in the same process, alternating, after one warm-up of each. Runs tarvo-standin in a private
// network namespace. Usage: shell_open_bench [rounds] (default 10).

#include "bench_standin.h"
#include "config/tarvo_config.h"
#include "native/signin/session_bridge.h"
#include "ui/workspace/qt_web_view.h"
#include "ui/workspace/web_profile.h"
#include "ui/workspace/workspace_shell_page.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tarvo;

namespace {

const QString workspaceHost = QStringLiteral("tarvo.halvern.localhost");
const QString landingPath = QStringLiteral("/~general");
constexpr int timeoutMs = 30000;

QString freshCode(const test::StandinFixture& standin) {
    return standin.control("POST", QStringLiteral("/control/codes"), QJsonObject{})
        .json()["code"]
        .toString();
}

// Milliseconds until the bare view finishes the landing page; negative on failure.
double bareOpen(QWebEngineProfile* profile, const QUrl& url) {
    QWebEngineView view;
    auto* page = new QWebEnginePage(profile, &view);
    // The stand-in's certificate, accepted as the shell does in developer mode.
    QObject::connect(
        page, &QWebEnginePage::certificateError, page,
        [](const QWebEngineCertificateError& e) {
            QWebEngineCertificateError(e).acceptCertificate();
        },
        Qt::DirectConnection);
    view.setPage(page);
    view.resize(1200, 800);
    bool done = false;
    QElapsedTimer timer;
    timer.start();
    QObject::connect(page, &QWebEnginePage::loadFinished, page, [&](bool ok) {
        if (ok && page->url().path() == landingPath)
            done = true;
    });
    view.show();
    page->load(url);
    if (!QTest::qWaitFor([&] { return done; }, timeoutMs))
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

double shellOpen(QWebEngineProfile* profile, const QString& code) {
    bool done = false;
    WorkspacePageConfig config;
    config.initialPath = landingPath;
    config.handoffCode = code;
    config.workspaceHost = workspaceHost;
    config.onPathChanged = [&](const QString& path) {
        if (path.startsWith(landingPath))
            done = true;
    };
    WorkspaceShellServices services;
    services.webViewFactory = [profile](QWidget* parent) -> std::unique_ptr<WebView> {
        return std::make_unique<QtWebView>(profile, parent);
    };
    QElapsedTimer timer;
    timer.start();
    WorkspaceShellPage shell(config, services);
    shell.resize(1200, 800);
    shell.show();
    if (!QTest::qWaitFor([&] { return done; }, timeoutMs))
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    const bool isolated = bench::prepareBench();
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    test::StandinFixture standin;
    if (!bench::startStandin(isolated, standin))
        return 2;
    QTemporaryDir dir;
    // One profile each, configured alike, so neither run shares the other's cookies or cache.
    QWebEngineProfile* shellProfile = WebProfile::create(dir.filePath("shell"), &app);
    QWebEngineProfile* bareProfile = WebProfile::create(dir.filePath("bare"), &app);
    bareProfile->setHttpUserAgent(TarvoConfig::webViewUserAgent());
    const QString origin = QStringLiteral("https://") + workspaceHost;
    auto redeem = [&] {
        return SessionBridge::handoffRedeemUri(landingPath, freshCode(standin), origin);
    };

    std::vector<double> bare;
    std::vector<double> shell;
    // Round 0 warms up each side (the engine's start is paid by whichever goes first) and is
    // not counted; the order alternates so neither side always runs second.
    for (int round = 0; round <= rounds; ++round) {
        double b = 0;
        double s = 0;
        if (round % 2 == 0) {
            b = bareOpen(bareProfile, redeem());
            s = shellOpen(shellProfile, freshCode(standin));
        } else {
            s = shellOpen(shellProfile, freshCode(standin));
            b = bareOpen(bareProfile, redeem());
        }
        if (b < 0 || s < 0) {
            std::fprintf(stderr, "round %d timed out\n", round);
            return 1;
        }
        std::printf("%s round %2d  bare %7.1f ms  shell %7.1f ms\n", round ? "     " : "warm-up",
                    round, b, s);
        if (round > 0) {
            bare.push_back(b);
            shell.push_back(s);
        }
    }
    const double mb = median(bare);
    const double ms = median(shell);
    std::printf(
        "median over %d rounds: bare %.1f ms, shell %.1f ms, ratio %.3f (shell costs %+.1f %%)\n",
        rounds, mb, ms, ms / mb, (ms / mb - 1) * 100);
    return 0;
}
