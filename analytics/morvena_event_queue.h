#pragma once

#include "morvena_queued_event.h"

#include <QList>

namespace tarvo {

namespace platform {
class PreferenceStore;
}
class Clock;

// The events not yet accepted by the service, oldest first, written through to the preference
// store on every change so that they survive a crash or a quit.
class MorvenaEventQueue {
public:
    static inline const QString storageKey = QStringLiteral("morvena_event_queue_v1");

    MorvenaEventQueue(platform::PreferenceStore* store, const Clock& clock, int maxSize = 200);

    // Replaces the queue with the stored one. A stored value that is not a JSON array is
    // ignored; entries are read up to the first broken one. Only the newest `maxSize` are kept:
    // the first enqueue would drop the rest anyway, and a huge stored queue must not be held.
    void load();
    // Appends, drops the oldest beyond `maxSize`, and writes the queue.
    void enqueue(MorvenaQueuedEvent event);
    // Removes the first `count` events (at most as many as there are) and writes the queue.
    void commitDrain(int count);
    // Removes, from the head, the events of a batch taken with `head()` that are still queued:
    // events the size cap pushed out meanwhile are not replaced by unsent ones.
    void commitSent(quint64 lastSequence);

    // The first `count` events and the sequence number of the last of them.
    QList<MorvenaQueuedEvent> head(int count, quint64* lastSequence = nullptr) const;
    // While held, changes stay in memory; releasing writes them. For the launch, whose first
    // paint should not wait on the disk.
    void holdWrites(bool hold);
    const QList<MorvenaQueuedEvent>& events() const { return events_; }
    int size() const { return int(events_.size()); }
    bool isEmpty() const { return events_.isEmpty(); }
    int maxSize() const { return maxSize_; }

private:
    // Writes happen synchronously, one after another, so a later state is never overwritten
    // by an earlier one. A failed write leaves the stored copy stale until the next one.
    void persist();
    void append(MorvenaQueuedEvent event);

    platform::PreferenceStore* store_;
    const Clock& clock_;
    int maxSize_;
    bool held_ = false;
    bool unsaved_ = false;
    QList<MorvenaQueuedEvent> events_;
    QList<quint64> sequences_; // in step with events_, rising
    quint64 nextSequence_ = 1;
};

} // namespace tarvo
