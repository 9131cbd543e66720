#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class Timer;
namespace platform {
class PreferenceStore;
}

enum class DoNotDisturbChoice { Off, Hour, Tomorrow };

// Do not disturb: while it holds, ordinary alerts (pages, mentions, updates) are not shown;
// escalations still are. The preference store keeps it, so it survives a restart, and it ends by
// itself at its end time.
class DoNotDisturb : public QObject {
    Q_OBJECT
public:
    static inline const QString key = QStringLiteral("tarvo.notifications.doNotDisturb");
    // The wire names of the choices ("off", "hour", "tomorrow"), as the tray channel carries them.
    static QString nameOf(DoNotDisturbChoice choice);
    static std::optional<DoNotDisturbChoice> choiceNamed(const QString& name);
    // When `choice` made at `now` ends: an hour later, or at the next local 08:00.
    static QDateTime endFor(DoNotDisturbChoice choice, const QDateTime& now);

    // `store` may be absent (then it is never on).
    DoNotDisturb(platform::PreferenceStore* store, const Clock& clock, QObject* parent = nullptr);
    ~DoNotDisturb() override;

    // The choice in force now; Off once its end time has passed.
    DoNotDisturbChoice choice() const;
    bool isActive() const { return choice() != DoNotDisturbChoice::Off; }
    // The end time while it holds.
    std::optional<QDateTime> until() const;
    // Stored first; false (nothing changed) when it could not be.
    bool set(DoNotDisturbChoice choice);

Q_SIGNALS:
    // It was set, or it ended by itself.
    void changed();

private:
    struct Stored {
        DoNotDisturbChoice choice = DoNotDisturbChoice::Off;
        QDateTime until;
    };
    // What the store holds, when it still holds now.
    std::optional<Stored> stored() const;
    void schedule();

    platform::PreferenceStore* store_;
    const Clock& clock_;
    std::unique_ptr<Timer> timer_;
};

} // namespace tarvo
