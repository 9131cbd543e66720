// Launch benchmarks: fresh processes on an X server of their own (Xvfb), with tarvo-standin in a
// private network namespace, each arm against its floor, interleaved, reported as the median of
// the pairwise ratios.
//   launch → home painted: `tarvo` for a signed-in user against a minimal Qt window;
//   launch → workspace page shown: `tarvo` given a fresh hand-off link against a bare
//   QWebEngineView loading the same kind of link.
// With --memory, then the PSS of every process of each (web engine children included) once the
// page has settled, after --idle seconds more (default none) left alone (with the CPU the tree
// spent meanwhile), and of tarvo after that
// many links (default 50) were handed to it. LAUNCH_BENCH_LOG=file appends every
// launch's marks and messages to the file.
// With --under-load, two busy threads run beside every launch.
// Usage: launch_bench [rounds] [--under-load] [--memory [links]] [--idle seconds]

#include "bench_standin.h"
#include "native/signin/session_bridge.h"
#include "process_memory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace tarvo;

namespace {

const QString workspaceHost = QStringLiteral("tarvo.halvern.localhost");
const QString landingPath = QStringLiteral("/~general");
constexpr int launchTimeoutMs = 30000;

const char signedInConfig[] = "[General]\n"
                              "tarvo.onboarding.google=true\n"
                              "tarvo.onboarding.email=ada@halvern.io\n"
                              "tarvo.onboarding.user_id=u-ada\n"
                              "tarvo.onboarding.user_name=Ada Lovelace\n";

qint64 monotonicMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QString binDir() {
    const QString configured = qEnvironmentVariable("TARVO_BIN_DIR");
    return configured.isEmpty() ? QDir(QCoreApplication::applicationDirPath())
                                      .absoluteFilePath(QStringLiteral("../bin"))
                                : configured;
}

// Waits while reading what the process says, so it never blocks on a full pipe.
void drain(QProcess& process, int ms) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(int(std::max<qint64>(1, ms - waited.elapsed())));
        process.readAllStandardError();
    }
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// An X server for the run, on the first free display from :70.
class Xvfb {
public:
    ~Xvfb() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            process_.waitForFinished(3000);
        }
    }

    bool start() {
        for (int display = 70; display < 200; ++display) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
                continue;
            process_.setProgram(QStringLiteral("Xvfb"));
            process_.setArguments({QStringLiteral(":%1").arg(display), QStringLiteral("-screen"),
                                   QStringLiteral("0"), QStringLiteral("1440x960x24"),
                                   QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            process_.setStandardOutputFile(QProcess::nullDevice());
            process_.setStandardErrorFile(QProcess::nullDevice());
            process_.start();
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(display);
            QElapsedTimer waited;
            waited.start();
            while (process_.state() != QProcess::NotRunning && !QFile::exists(socket) &&
                   waited.elapsed() < 10000)
                process_.waitForFinished(50);
            if (process_.state() != QProcess::NotRunning && QFile::exists(socket)) {
                display_ = QStringLiteral(":%1").arg(display);
                return true;
            }
            process_.kill();
            process_.waitForFinished(1000);
        }
        return false;
    }

    QString display() const { return display_; }

private:
    QProcess process_;
    QString display_;
};

// One launch: a fresh home (config, data, cache, runtime) per process.
struct Launch {
    QString program;
    QStringList arguments;
    QByteArray config; // tarvo.conf, when not empty
};

class Launcher {
public:
    explicit Launcher(QString display)
        : display_(std::move(display)) {}

    // Milliseconds from start to the process's mark `what`, or nullopt with the reason on
    // stderr. `whileUp` runs with the process still up, before it is stopped.
    std::optional<double>
    run(const Launch& launch, const char* what,
        const std::function<void(QProcess&, const QString& home)>& whileUp = {}) {
        QTemporaryDir home;
        const QString config = home.filePath(QStringLiteral("config"));
        QDir().mkpath(config + QStringLiteral("/tarvo"));
        if (!launch.config.isEmpty()) {
            QFile file(config + QStringLiteral("/tarvo/tarvo.conf"));
            if (!file.open(QIODevice::WriteOnly))
                return std::nullopt;
            file.write(launch.config);
            // To find what a setting costs: LAUNCH_BENCH_CONFIG="key=value" adds its lines.
            if (const QByteArray extra = qgetenv("LAUNCH_BENCH_CONFIG"); !extra.isEmpty())
                file.write(extra + '\n');
            file.write("tarvo.auth.browser_started_at=" +
                       QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '\n');
        }
        QProcess process;
        process.setProcessEnvironment(environment(home.path()));
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setReadChannel(QProcess::StandardError);
        const QByteArray prefix = QByteArray("tarvo-ready ") + what + ' ';
        const qint64 started = monotonicMicros();
        process.start(launch.program, launch.arguments);
        QByteArray seen;
        std::optional<double> elapsed;
        QElapsedTimer deadline;
        deadline.start();
        while (!elapsed && deadline.elapsed() < launchTimeoutMs) {
            if (!process.waitForReadyRead(200) && process.state() == QProcess::NotRunning)
                break;
            seen += process.readAllStandardError();
            for (const QByteArray& line : seen.split('\n')) {
                if (line.startsWith(prefix)) {
                    elapsed = (line.mid(prefix.size()).toLongLong() - started) / 1000.0;
                    break;
                }
            }
        }
        marks_.clear();
        for (const QByteArray& line : seen.split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() == 3 && fields[0] == "tarvo-ready" && !marks_.contains(fields[1]))
                marks_.insert(fields[1], (fields[2].toLongLong() - started) / 1000.0);
        }
        // The CPU it took to get there: less swayed by a busy machine than the wall time.
        if (elapsed) {
            marks_.insert("cpu-main", bench::cpuMs(process.processId()));
            marks_.insert("cpu-all", bench::treeCpuMs(process.processId()));
        }
        if (!elapsed) {
            std::fprintf(stderr, "%s gave no %s mark; its last words:\n%s\n",
                         qPrintable(launch.program), what, seen.right(2000).constData());
        } else if (whileUp) {
            whileUp(process, home.path());
        }
        stop(process);
        // For a closer look: every launch's marks and messages, appended to this file.
        if (const QString log = qEnvironmentVariable("LAUNCH_BENCH_LOG"); !log.isEmpty()) {
            QFile file(log);
            if (file.open(QIODevice::Append)) {
                seen += process.readAllStandardError();
                file.write("== " + launch.program.toUtf8() + " started " +
                           QByteArray::number(started) + '\n' + seen + '\n');
            }
        }
        return elapsed;
    }

    // Every mark the last launch printed, in milliseconds from its start (the first of each).
    const QMap<QByteArray, double>& marks() const { return marks_; }

    QProcessEnvironment environment(const QString& home) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.insert(QStringLiteral("TARVO_READY_MARKS"), QStringLiteral("1"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        const QString runtime = home + QStringLiteral("/run");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        // No session bus here: both arms go without one rather than wait for one.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + home + QStringLiteral("/no-bus"));
        if (getuid() == 0)
            env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        return env;
    }

private:
    static void stop(QProcess& process) {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(2000);
        }
    }

    QString display_;
    QMap<QByteArray, double> marks_;
};

// Where a launch's time went: the median of each mark over the rounds.
class Phases {
public:
    void add(const QMap<QByteArray, double>& marks) {
        for (auto it = marks.begin(); it != marks.end(); ++it)
            byMark_[it.key()].push_back(it.value());
    }
    void print(const char* who) const {
        std::vector<std::pair<double, QByteArray>> ordered;
        for (auto it = byMark_.begin(); it != byMark_.end(); ++it)
            ordered.emplace_back(median(it.value()), it.key());
        std::sort(ordered.begin(), ordered.end());
        std::printf("  %s:", who);
        for (const auto& [ms, mark] : ordered)
            std::printf(" %s %.0f ms;", mark.constData(), ms);
        std::printf("\n");
    }

private:
    QMap<QByteArray, std::vector<double>> byMark_;
};

// Two threads spinning until destroyed, to measure on a busy machine.
class BusyLoad {
public:
    explicit BusyLoad(bool on) {
        if (!on)
            return;
        for (int i = 0; i < 2; ++i) {
            threads_.emplace_back([this] {
                while (!stop_.load(std::memory_order_relaxed)) {
                }
            });
        }
    }
    ~BusyLoad() {
        stop_ = true;
        for (auto& t : threads_)
            t.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

struct Pair {
    std::vector<double> app;
    std::vector<double> floor;
    std::vector<double> ratios;
};

void report(const char* figure, const char* floorName, const Pair& pair, double goal,
            const char* load) {
    const double ratio = median(pair.ratios);
    std::printf("launch -> %s%s: tarvo %.1f ms, %s %.1f ms, ratio %.2fx (median of %zu pairwise "
                "ratios; goal <= %.2fx)\n",
                figure, load, median(pair.app), floorName, median(pair.floor), ratio,
                pair.ratios.size(), goal);
}

} // namespace

int main(int argc, char** argv) {
    const bool isolated = test::enterPrivateNetwork();
    QCoreApplication app(argc, argv);
    int rounds = 7;
    bool underLoad = false;
    int memoryLinks = -1;
    int idleSeconds = 0;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--under-load")) {
            underLoad = true;
        } else if (args[i] == QLatin1String("--memory")) {
            memoryLinks = 50;
            if (i + 1 < args.size() && args[i + 1].toInt() > 0)
                memoryLinks = args[++i].toInt();
        } else if (args[i] == QLatin1String("--idle") && i + 1 < args.size()) {
            idleSeconds = args[++i].toInt();
        } else if (args[i].toInt() > 0) {
            rounds = args[i].toInt();
        }
    }
    Xvfb xvfb;
    if (!xvfb.start()) {
        std::fprintf(stderr, "could not start Xvfb\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("TARVO_BIN_DIR"))
        qputenv("TARVO_BIN_DIR", binDir().toUtf8());
    test::StandinFixture standin;
    if (!bench::startStandin(isolated, standin))
        return 2;
    // The stand-in seeds escalations for the demo user; their sheet would stand in front of the
    // workspace after each sign-in.
    standin.control("DELETE", QStringLiteral("/control/escalations"));

    const QString tarvo = binDir() + QStringLiteral("/tarvo");
    const QString benchDir = QCoreApplication::applicationDirPath();
    const QString floorWindow = benchDir + QStringLiteral("/launch_floor_window");
    const QString floorView = benchDir + QStringLiteral("/launch_floor_view");
    const QString origin = QStringLiteral("https://") + workspaceHost;
    const auto fresh = [&] {
        return standin
            .control("POST", QStringLiteral("/control/codes"),
                     QJsonObject{{QStringLiteral("email"), QStringLiteral("ada@halvern.io")},
                                 {QStringLiteral("workspaceHost"), workspaceHost}})
            .json();
    };
    const Launch home{tarvo, {QStringLiteral("--developer-mode")}, signedInConfig};
    const Launch window{floorWindow, {}, {}};
    const auto workspace = [&] {
        const QString link = fresh()[QStringLiteral("link")].toString();
        return Launch{tarvo, {QStringLiteral("--developer-mode"), link}, signedInConfig};
    };
    const auto bare = [&] {
        const QString code = fresh()[QStringLiteral("code")].toString();
        const QUrl redeem = SessionBridge::handoffRedeemUri(landingPath, code, origin);
        return Launch{floorView, {redeem.toString(QUrl::FullyEncoded), landingPath}, {}};
    };

    Launcher launcher(xvfb.display());
    const char* load = underLoad ? " (under load)" : "";
    Pair homes;
    Pair pages;
    Phases appPhases;
    Phases barePhases;
    Phases homePhases;
    Phases windowPhases;
    {
        const BusyLoad busy(underLoad);
        // Round 0 warms the disk cache for every program and is not counted; the order
        // alternates so neither arm always goes first.
        for (int round = 0; round <= rounds; ++round) {
            const bool appFirst = round % 2 == 1;
            std::optional<double> a;
            std::optional<double> f;
            QMap<QByteArray, double> homeMarks;
            QMap<QByteArray, double> windowMarks;
            if (appFirst) {
                a = launcher.run(home, "home");
                homeMarks = launcher.marks();
                f = launcher.run(window, "home");
                windowMarks = launcher.marks();
            } else {
                f = launcher.run(window, "home");
                windowMarks = launcher.marks();
                a = launcher.run(home, "home");
                homeMarks = launcher.marks();
            }
            std::optional<double> pa;
            std::optional<double> pf;
            QMap<QByteArray, double> appMarks;
            QMap<QByteArray, double> bareMarks;
            // LAUNCH_BENCH_REQUESTS=1: what each arm asked the stand-in, and when.
            const bool listRequests = qEnvironmentVariableIsSet("LAUNCH_BENCH_REQUESTS");
            const auto requests = [&](const char* who) {
                if (!listRequests)
                    return;
                const QJsonArray seen = standin.control("GET", QStringLiteral("/control/requests"))
                                            .json()[QStringLiteral("requests")]
                                            .toArray();
                for (const QJsonValue& r : seen) {
                    std::fprintf(stderr, "  %s %s %s %s%s %d\n", who,
                                 qPrintable(r[QStringLiteral("at")].toString()),
                                 qPrintable(r[QStringLiteral("method")].toString()),
                                 qPrintable(r[QStringLiteral("host")].toString()),
                                 qPrintable(r[QStringLiteral("path")].toString()),
                                 r[QStringLiteral("status")].toInt());
                }
                standin.control("DELETE", QStringLiteral("/control/requests"));
            };
            const auto runApp = [&] {
                requests("before");
                pa = launcher.run(workspace(), "workspace");
                appMarks = launcher.marks();
                requests("tarvo");
            };
            const auto runBare = [&] {
                requests("before");
                pf = launcher.run(bare(), "workspace");
                bareMarks = launcher.marks();
                requests("bare");
            };
            if (appFirst) {
                runApp();
                runBare();
            } else {
                runBare();
                runApp();
            }
            if (!a || !f || !pa || !pf)
                return 1;
            std::fprintf(stderr,
                         "round %d: home %.1f ms vs window %.1f ms; page %.1f ms vs bare %.1f ms\n",
                         round, *a, *f, *pa, *pf);
            if (round == 0)
                continue;
            homes.app.push_back(*a);
            homes.floor.push_back(*f);
            homes.ratios.push_back(*a / *f);
            pages.app.push_back(*pa);
            pages.floor.push_back(*pf);
            pages.ratios.push_back(*pa / *pf);
            appPhases.add(appMarks);
            barePhases.add(bareMarks);
            homePhases.add(homeMarks);
            windowPhases.add(windowMarks);
        }
    }
    report("home painted", "minimal Qt window", homes, 1.5, load);
    std::printf("launch -> home painted%s, marks (median ms from launch):\n", load);
    homePhases.print("tarvo");
    windowPhases.print("minimal Qt window");
    report("workspace page shown", "bare QWebEngineView", pages, 1.10, load);
    std::printf("launch -> workspace page%s, marks (median ms from launch):\n", load);
    appPhases.print("tarvo");
    barePhases.print("bare QWebEngineView");

    if (memoryLinks < 0)
        return 0;
    constexpr int settleMs = 10000;
    // One arm at a time: side by side, the libraries both map would count half to each.
    // The idle span also gives the CPU the tree spends doing nothing the user sees.
    // CPU over the idle span: the scheduler's run time, and the clock ticks /proc/PID/stat counts.
    struct IdleCpu {
        double runMs = 0;
        double tickMs = 0;
    };
    const auto settleAndIdle = [&](QProcess& process, qint64& atOpen, qint64& afterIdle,
                                   IdleCpu& idleCpu, QMap<QString, qint64>& mappings) {
        drain(process, settleMs);
        atOpen = bench::treePssKiB(process.processId());
        mappings = bench::treePssByMappingKiB(process.processId());
        if (idleSeconds > 0) {
            const double before = bench::treeCpuMs(process.processId());
            bench::TreeRunTime runTime(process.processId());
            for (int second = 0; second < idleSeconds; ++second) {
                drain(process, 1000);
                runTime.sample();
            }
            idleCpu.tickMs = bench::treeCpuMs(process.processId()) - before;
            idleCpu.runMs = runTime.milliseconds();
            afterIdle = bench::treePssKiB(process.processId());
        }
    };
    qint64 barePss = 0;
    qint64 bareIdlePss = 0;
    IdleCpu bareIdleCpu;
    QMap<QString, qint64> bareMappings;
    launcher.run(bare(), "workspace", [&](QProcess& process, const QString&) {
        settleAndIdle(process, barePss, bareIdlePss, bareIdleCpu, bareMappings);
    });
    qint64 openPss = 0;
    qint64 idlePss = 0;
    IdleCpu idleCpu;
    qint64 linkedPss = 0;
    QMap<QString, qint64> openMappings;
    launcher.run(workspace(), "workspace", [&](QProcess& process, const QString& h) {
        settleAndIdle(process, openPss, idlePss, idleCpu, openMappings);
        // Later starts hand their link to the running one, as the desktop's scheme handler does.
        QProcess later;
        later.setProcessEnvironment(launcher.environment(h));
        later.setStandardOutputFile(QProcess::nullDevice());
        later.setStandardErrorFile(QProcess::nullDevice());
        for (int i = 1; i <= memoryLinks; ++i) {
            const QString link = QStringLiteral("https://%1/~c%2").arg(workspaceHost).arg(i);
            later.start(tarvo, {QStringLiteral("--developer-mode"), link});
            later.waitForFinished(10000);
            drain(process, 600);
        }
        drain(process, settleMs);
        linkedPss = bench::treePssKiB(process.processId());
    });
    const auto ratio = [](qint64 a, qint64 b) { return b ? double(a) / double(b) : 0.0; };
    std::printf("PSS, workspace open (%d s settled): tarvo %.1f MiB, bare QWebEngineView %.1f MiB, "
                "ratio %.2fx (goal <= 1.03x)\n",
                settleMs / 1000, openPss / 1024.0, barePss / 1024.0, ratio(openPss, barePss));
    if (idleSeconds > 0) {
        std::printf("PSS, workspace open, %d s idle: tarvo %.1f MiB, bare QWebEngineView %.1f MiB, "
                    "ratio %.2fx (goal <= 1.03x); tarvo %.2fx its own at open\n",
                    idleSeconds, idlePss / 1024.0, bareIdlePss / 1024.0,
                    ratio(idlePss, bareIdlePss), ratio(idlePss, openPss));
        std::printf("CPU, workspace open, %d s idle: tarvo %.1f ms, bare QWebEngineView %.1f ms, "
                    "ratio %.2fx (goal <= 1.5x); in clock ticks %.0f ms and %.0f ms\n",
                    idleSeconds, idleCpu.runMs, bareIdleCpu.runMs,
                    idleCpu.runMs / qMax(bareIdleCpu.runMs, 0.1), idleCpu.tickMs,
                    bareIdleCpu.tickMs);
    }
    std::printf("PSS after %d links: tarvo %.1f MiB, %.1f MiB at open, ratio %.2fx (goal <= "
                "1.05x)\n",
                memoryLinks, linkedPss / 1024.0, (idleSeconds > 0 ? idlePss : openPss) / 1024.0,
                ratio(linkedPss, idleSeconds > 0 ? idlePss : openPss));
    std::printf("PSS by mapping, tarvo minus bare view (largest 12):\n");
    bench::printMappingDifference(openMappings, bareMappings, 12);
    return 0;
}
