#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTest>
#include <limits>

namespace tarvo::test {

// Delivers what is queued on this thread now, low-priority events (a widget's repaint) included:
// a sentinel posted behind them at the lowest priority runs only after all of them. Each round
// lets one more hop of a chain through (an event that queues the next). A check that something
// did not happen means something after it; after a fixed wait it proves nothing.
[[nodiscard]] inline bool flushPostedEvents(int rounds = 1) {
    class Sentinel : public QObject {
    public:
        bool ran = false;
        bool event(QEvent* e) override {
            if (e->type() != QEvent::User)
                return QObject::event(e);
            ran = true;
            return true;
        }
    };
    for (int i = 0; i < rounds; ++i) {
        Sentinel sentinel;
        QCoreApplication::postEvent(&sentinel, new QEvent(QEvent::User),
                                    std::numeric_limits<int>::min());
        if (!QTest::qWaitFor([&sentinel] { return sentinel.ran; }, 10000))
            return false;
    }
    return true;
}

} // namespace tarvo::test
