// The analytics queue as stored in the preference file: whatever the file holds, loading keeps
// at most the cap, and every loaded event stores and loads back as itself.
#include "fuzz_check.h"
#include "morvena_event_queue.h"
#include "platform/preferences/preference_store.h"
#include "support/fake_clock.h"

#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace tarvo;

namespace {

// The store syncs its file on every write; in memory that costs nothing.
QString scratchTemplate() {
    return QDir(QStringLiteral("/dev/shm")).exists()
               ? QStringLiteral("/dev/shm/tarvo-fuzz-XXXXXX")
               : QDir::tempPath() + QStringLiteral("/tarvo-fuzz-XXXXXX");
}

struct Fixture {
    QTemporaryDir dir{scratchTemplate()};
    platform::PreferenceStore prefs{dir.filePath(QStringLiteral("tarvo.conf"))};
    test::FakeClock clock;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture* fixture = new Fixture;
    constexpr int cap = 8;
    fixture->prefs.setString(
        MorvenaEventQueue::storageKey,
        QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    MorvenaEventQueue queue(&fixture->prefs, fixture->clock, cap);
    queue.load();
    fuzz::check(queue.size() <= cap, "the loaded queue keeps the cap");
    for (const MorvenaQueuedEvent& event : queue.events()) {
        const QJsonDocument stored = QJsonDocument::fromJson(event.toJson());
        fuzz::check(stored.isObject(), "an event stores as an object");
        const auto back = MorvenaQueuedEvent::fromJson(stored.object(), fixture->clock.now());
        fuzz::check(back && *back == event, "an event loads back as itself");
    }
    return 0;
}
