/*
 * Keeps unsent events in memory and mirrors them to the preference store as one JSON array. Each
 * event gets a rising sequence number, kept in a second list that must change in step with the
 * first. A sender takes a batch with head, then passes the last number to commitSent, which stays
 * correct even if the size cap dropped events during the send.
 */
#include "morvena_event_queue.h"

#include "base/clock.h"
#include "platform/preferences/preference_store.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tarvo {

// A cap below 1 becomes 1; otherwise append would drop each event as soon as it was added.
MorvenaEventQueue::MorvenaEventQueue(platform::PreferenceStore* store, const Clock& clock,
                                     int maxSize)
    : store_(store)
    , clock_(clock)
    , maxSize_(std::max(1, maxSize)) {}

void MorvenaEventQueue::append(MorvenaQueuedEvent event) {
    events_.append(std::move(event));
    sequences_.append(nextSequence_++);
    while (events_.size() > maxSize_) {
        events_.removeFirst();
        sequences_.removeFirst();
    }
}

void MorvenaEventQueue::load() {
    if (!store_)
        return;
    const std::optional<QString> stored = store_->getString(storageKey);
    if (!stored || stored->isEmpty())
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(stored->toUtf8());
    if (!doc.isArray())
        return;
    // Cleared only once the stored text has proved to be an array. nextSequence_ is not reset, so
    // a number is not given out twice.
    events_.clear();
    sequences_.clear();
    // Reading stops at the first broken entry; of the entries before it only the newest
    // `maxSize` objects are built, so a huge stored queue costs one pass of type checks.
    const QJsonArray entries = doc.array();
    qsizetype end = entries.size();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QJsonValue entry = entries.at(i);
        if (entry.isObject() && !MorvenaQueuedEvent::isReadable(entry.toObject())) {
            end = i;
            break;
        }
    }
    // Walks back from the end until maxSize_ objects are counted. With 300 readable objects and a
    // cap of 200, begin stops at 100; entries that are not objects do not count and are skipped
    // below.
    qsizetype begin = end;
    for (int kept = 0; begin > 0 && kept < maxSize_; --begin)
        kept += entries.at(begin - 1).isObject() ? 1 : 0;
    const QDateTime now = clock_.now();
    for (qsizetype i = begin; i < end; ++i) {
        const QJsonValue entry = entries.at(i);
        if (!entry.isObject())
            continue;
        if (auto event = MorvenaQueuedEvent::fromJson(entry.toObject(), now))
            append(std::move(*event));
    }
}

void MorvenaEventQueue::enqueue(MorvenaQueuedEvent event) {
    append(std::move(event));
    persist();
}

void MorvenaEventQueue::commitDrain(int count) {
    if (count <= 0)
        return;
    const qsizetype n = std::min<qsizetype>(count, events_.size());
    events_.remove(0, n);
    sequences_.remove(0, n);
    persist();
}

void MorvenaEventQueue::commitSent(quint64 lastSequence) {
    qsizetype n = 0;
    // If numbers 1 to 25 were sent and the cap dropped 1 to 5 meanwhile, this counts the 20 left
    // and keeps 26 onwards. Removing 25 by count would lose five unsent events.
    while (n < sequences_.size() && sequences_.at(n) <= lastSequence)
        ++n;
    if (n == 0)
        return;
    events_.remove(0, n);
    sequences_.remove(0, n);
    persist();
}

QList<MorvenaQueuedEvent> MorvenaEventQueue::head(int count, quint64* lastSequence) const {
    const qsizetype n = std::clamp<qsizetype>(count, 0, events_.size());
    // Numbers start at 1, so the 0 for an empty batch makes commitSent remove nothing.
    if (lastSequence)
        *lastSequence = n > 0 ? sequences_.at(n - 1) : 0;
    return events_.mid(0, n);
}

void MorvenaEventQueue::holdWrites(bool hold) {
    held_ = hold;
    if (!held_ && unsaved_)
        persist();
}

void MorvenaEventQueue::persist() {
    if (!store_)
        return;
    if (held_) {
        // Only marks the change; holdWrites(false) then writes the whole queue once, however many
        // events came in between.
        unsaved_ = true;
        return;
    }
    unsaved_ = false;
    QByteArray text = "[";
    for (qsizetype i = 0; i < events_.size(); ++i) {
        if (i > 0)
            text += ',';
        text += events_.at(i).toJson();
    }
    text += ']';
    store_->setString(storageKey, QString::fromUtf8(text));
}

} // namespace tarvo
