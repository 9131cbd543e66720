// Time and peak memory of reading what a broken or hostile peer left behind: a stored analytics
// queue of 100,000 events (the client keeps the newest 200) and a 10 MB release manifest.

#include "base/clock.h"
#include "morvena_event_queue.h"
#include "platform/preferences/preference_store.h"
#include "updates/release_manifest.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// Linux gives ru_maxrss in KiB, so 204800 becomes 200 MB. It is a high-water mark for the whole
// process and does not fall when memory is freed.
double peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Builds a JSON array of identical events. The comma goes before each event but the first, so 0
// events give "[]" and 2 give "[{...},{...}]", with no trailing comma to spoil the parse.
QByteArray storedQueue(int events) {
    QByteArray text = "[";
    for (int i = 0; i < events; ++i) {
        if (i)
            text += ',';
        text +=
            R"({"name":"screen_viewed","site_id":"tarvo","visitor_id":"v_1797238800000_abcdefghij",)"
            R"("session_id":"s_1797238800000_abcdefghij","timestamp":"2026-12-14T09:00:00.000Z",)"
            R"("properties":{"platform":"qt","product":"tarvo_mobile","screen":"home","funnel":"engagement"}})";
    }
    return text + ']';
}

void loadQueueOf100k(benchmark::State& state) {
    QTemporaryDir dir;
    tarvo::platform::PreferenceStore store(dir.filePath(QStringLiteral("tarvo.conf")));
    store.setString(tarvo::MorvenaEventQueue::storageKey, QString::fromUtf8(storedQueue(100000)));
    tarvo::Clock clock;
    // Taken after the 100,000 events are built and stored, so the rise from here to the final
    // figure belongs to loading.
    state.counters["setup_peak_rss_mb"] = peakRssMb();
    for (auto _ : state) {
        // A new queue each round, so load() starts without events kept from the round before.
        tarvo::MorvenaEventQueue queue(&store, clock);
        queue.load();
        if (queue.size() != 200)
            state.SkipWithError("the queue did not keep the newest 200");
    }
    state.counters["peak_rss_mb"] = peakRssMb();
}
BENCHMARK(loadQueueOf100k)->Unit(benchmark::kMillisecond);

void parseManifestOf10Mb(benchmark::State& state) {
    const QByteArray manifest =
        R"({"version":"9.0.0","build":1,"pad":")" + QByteArray(10 * 1024 * 1024, 'x') + "\"}";
    for (auto _ : state) {
        const auto json = tarvo::decodeManifestJson(manifest);
        // A failed decode becomes nullopt as well, so the one check below catches both steps.
        const auto parsed = json ? tarvo::parseReleaseManifest(*json) : std::nullopt;
        if (!parsed)
            state.SkipWithError("the manifest did not parse");
        benchmark::DoNotOptimize(parsed);
    }
    // The peak covers the process so far, including the queue benchmark when it ran first.
    state.counters["peak_rss_mb"] = peakRssMb();
}
BENCHMARK(parseManifestOf10Mb)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
