// Chat list and watcher tick on a Messages database of a million messages.
// The fixture is written once to $TARVO_BENCH_DIR (default /tmp) and reused.

#include "imessage/imessage_store.h"
#include "support/messages_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

constexpr qint64 messageCount = 1'000'000;
constexpr int chatCount = 500;

// Returns the path of the shared database, building it only when no file has that name. The bulk
// fill goes to a ".partial" name and is renamed once complete, so an interrupted run leaves
// nothing the exists() check would take for a finished fixture.
QString fixturePath() {
    const QString dir = qEnvironmentVariable("TARVO_BENCH_DIR", QDir::tempPath());
    const QString path = dir + QStringLiteral("/tarvo-bench-messages-1m.db");
    if (!QFile::exists(path)) {
        const QString partial = path + QStringLiteral(".partial");
        {
            // The inner scope destroys the fixture before the rename, so it no longer holds the
            // file being moved.
            tarvo::testing::MessagesFixture fixture(partial);
            fixture.fillBulk(messageCount, chatCount);
        }
        QFile::rename(partial, path);
    }
    return path;
}

void listRecentChats40(benchmark::State& state) {
    tarvo::host::IMessageStore store(fixturePath());
    for (auto _ : state) {
        auto chats = store.listRecentChats(40);
        if (!chats.ok() || chats.value().size() != 40)
            state.SkipWithError("chat list failed");
        benchmark::DoNotOptimize(chats);
    }
}
BENCHMARK(listRecentChats40)->Unit(benchmark::kMillisecond);

// Nothing adds rows while this runs, so it times a poll that has no news to deliver.
void watcherTickNoNewRows(benchmark::State& state) {
    tarvo::host::IMessageStore store(fixturePath());
    store.startWatching([](const tarvo::engine::Value::Map&) {});
    for (auto _ : state)
        store.pollOnce();
}
BENCHMARK(watcherTickNoNewRows)->Unit(benchmark::kMillisecond);

void watcherTickFiftyNewRows(benchmark::State& state) {
    tarvo::host::IMessageStore store(fixturePath());
    const qint64 last = store.maxRowId().value();
    for (auto _ : state) {
        // The lower bound is exclusive: with last at 1000000 it asks for rows after 999950, which
        // are the 50 ids 999951 to 1000000.
        auto batch = store.messagesAfter(last - 50, 50);
        if (!batch.ok() || batch.value().size() != 50)
            state.SkipWithError("tick failed");
        benchmark::DoNotOptimize(batch);
    }
}
BENCHMARK(watcherTickFiftyNewRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Builds the fixture up front, so a first run does not do it inside a benchmark.
    fixturePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
