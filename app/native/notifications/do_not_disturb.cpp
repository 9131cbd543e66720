#include "do_not_disturb.h"

#include "base/clock.h"
#include "platform/preferences/preference_store.h"

#include <QPointer>

namespace tarvo {

namespace {

constexpr qint64 kHourMs = 60 * 60 * 1000;
// The next 08:00 is at most a day away, an hour more across a change to winter time. An end
// further off was not written by this rule (the clock went back, or the file was edited): it
// does not hold, so that the user is never silenced for longer than they chose.
constexpr qint64 kLongestMs = 25 * kHourMs;
const QTime kMorning(8, 0);

} // namespace

QString DoNotDisturb::nameOf(DoNotDisturbChoice choice) {
    switch (choice) {
    case DoNotDisturbChoice::Hour:
        return QStringLiteral("hour");
    case DoNotDisturbChoice::Tomorrow:
        return QStringLiteral("tomorrow");
    case DoNotDisturbChoice::Off:
        break;
    }
    return QStringLiteral("off");
}

std::optional<DoNotDisturbChoice> DoNotDisturb::choiceNamed(const QString& name) {
    for (const DoNotDisturbChoice c :
         {DoNotDisturbChoice::Off, DoNotDisturbChoice::Hour, DoNotDisturbChoice::Tomorrow}) {
        if (name == nameOf(c))
            return c;
    }
    return std::nullopt;
}

QDateTime DoNotDisturb::endFor(DoNotDisturbChoice choice, const QDateTime& now) {
    if (choice == DoNotDisturbChoice::Hour)
        return now.addMSecs(kHourMs);
    if (choice == DoNotDisturbChoice::Tomorrow) {
        const QDateTime local = now.toLocalTime();
        QDateTime morning(local.date(), kMorning);
        if (morning <= local)
            morning = QDateTime(local.date().addDays(1), kMorning);
        return morning;
    }
    return now;
}

DoNotDisturb::DoNotDisturb(platform::PreferenceStore* store, const Clock& clock, QObject* parent)
    : QObject(parent)
    , store_(store)
    , clock_(clock)
    , timer_(clock.createTimer()) {
    schedule();
}

DoNotDisturb::~DoNotDisturb() = default;

std::optional<DoNotDisturb::Stored> DoNotDisturb::stored() const {
    if (!store_)
        return std::nullopt;
    const QStringList parts =
        store_->getString(key).value_or(QString()).split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return std::nullopt;
    const std::optional<DoNotDisturbChoice> choice = choiceNamed(parts[0]);
    bool ok = false;
    const qint64 untilMs = parts[1].toLongLong(&ok);
    if (!choice || *choice == DoNotDisturbChoice::Off || !ok)
        return std::nullopt;
    const qint64 leftMs = untilMs - clock_.now().toMSecsSinceEpoch();
    const qint64 longestMs = *choice == DoNotDisturbChoice::Hour ? kHourMs : kLongestMs;
    if (leftMs <= 0 || leftMs > longestMs)
        return std::nullopt;
    return Stored{*choice, QDateTime::fromMSecsSinceEpoch(untilMs)};
}

DoNotDisturbChoice DoNotDisturb::choice() const {
    const std::optional<Stored> s = stored();
    return s ? s->choice : DoNotDisturbChoice::Off;
}

std::optional<QDateTime> DoNotDisturb::until() const {
    const std::optional<Stored> s = stored();
    return s ? std::optional<QDateTime>(s->until) : std::nullopt;
}

bool DoNotDisturb::set(DoNotDisturbChoice choice) {
    if (!store_)
        return false;
    const std::optional<QString> before = store_->getString(key);
    const bool saved =
        choice == DoNotDisturbChoice::Off
            ? store_->remove(key)
            : store_->setString(
                  key, nameOf(choice) + u' ' +
                           QString::number(endFor(choice, clock_.now()).toMSecsSinceEpoch()));
    if (!saved) {
        // The store keeps an unsaved value for the run; put the old one back so nothing changed.
        if (before)
            store_->setString(key, *before);
        else
            store_->remove(key);
        return false;
    }
    schedule();
    Q_EMIT changed();
    return true;
}

void DoNotDisturb::schedule() {
    const std::optional<QDateTime> end = until();
    if (!end) {
        timer_->stop();
        return;
    }
    const qint64 leftMs = clock_.now().msecsTo(*end);
    const QPointer<DoNotDisturb> self(this);
    timer_->start(int(qBound<qint64>(1, leftMs, kLongestMs)), false, [this, self] {
        if (!self)
            return;
        // A timer may fire a little early; it then waits for the rest.
        if (isActive()) {
            schedule();
            return;
        }
        timer_->stop();
        Q_EMIT changed();
    });
}

} // namespace tarvo
