#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace tarvo::test {

// Waits the way QTest does on a slow machine: one pass of events, then deferred deletes, and
// again. Events posted during a pass wait for the next one, so an object deleted later right after
// it posted a wake-up to itself is gone before the wake-up is delivered.
template <typename Done> bool waitPassByPass(Done done, int timeoutMs = 10000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

} // namespace tarvo::test
