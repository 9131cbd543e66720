#include "platform/memory/heap_trim.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

using namespace tarvo::platform;

#if defined(__SANITIZE_ADDRESS__)
#define HEAP_TRIM_UNDER_ASAN
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEAP_TRIM_UNDER_ASAN
#endif
#endif

class HeapTrimTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The allocator keeps pages freed below a live block: only a trim gives them back.
    void freedMiddleOfTheHeapGoesBackToTheSystem() {
#ifdef HEAP_TRIM_UNDER_ASAN
        // The sanitizer's allocator holds its own pages, out of the trim's reach.
        HeapTrim sanitized;
        sanitized.trimNow();
        QCOMPARE(sanitized.trims(), 1);
#else
        constexpr int blocks = 64 * 1024;
        constexpr size_t blockSize = 1000; // small enough to come from the heap, not mmap
        std::vector<std::unique_ptr<char[]>> held;
        held.reserve(blocks);
        for (int i = 0; i < blocks; ++i) {
            held.emplace_back(new char[blockSize]);
            std::fill_n(held.back().get(), blockSize, char(i));
        }
        auto top = std::make_unique<char[]>(blockSize);
        held.clear();
        HeapTrim trim;
        QVERIFY2(trim.trimNow() > 32 * 1024 * 1024,
                 "about 64 MB were freed under a live block; the trim gave back less than half");
        QCOMPARE(trim.trims(), 1);
#endif
    }

    void requestsWithinTheQuietSpellTrimOnce() {
        HeapTrim trim(nullptr, 50);
        for (int i = 0; i < 5; ++i) {
            trim.requestSoon();
            QTest::qWait(10);
        }
        QCOMPARE(trim.trims(), 0);
        QTRY_COMPARE(trim.trims(), 1);
        QTest::qWait(120);
        QCOMPARE(trim.trims(), 1);
    }
};

QTEST_GUILESS_MAIN(HeapTrimTest)
#include "test_heap_trim.moc"
