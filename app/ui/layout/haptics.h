#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace tarvo {

enum class TarvoHaptic { light, medium, heavy, selection };

// The name is trimmed and lower-cased first; unknown and empty names are light.
TarvoHaptic hapticForGesture(const QString& name);

// The platform feedback a haptic plays: "light impact", ..., "selection click".
QString hapticFeedbackName(TarvoHaptic haptic);

// The haptic feedback service. This desktop has no haptic device, so a played haptic is only
// recorded and announced.
class HapticFeedback : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void play(TarvoHaptic haptic);
    std::optional<TarvoHaptic> lastPlayed() const { return last_; }
    int playCount() const { return count_; }

Q_SIGNALS:
    void played(tarvo::TarvoHaptic haptic);

private:
    std::optional<TarvoHaptic> last_;
    int count_ = 0;
};

// Plays the haptic of a gesture name posted by the workspace page; returns at once.
TarvoHaptic playGestureHaptic(HapticFeedback& feedback, const QString& name);

} // namespace tarvo
