#include "ui/layout/haptics.h"

namespace tarvo {

TarvoHaptic hapticForGesture(const QString& name) {
    const QString gesture = name.trimmed().toLower();
    if (gesture == QLatin1String("heart"))
        return TarvoHaptic::heavy;
    if (gesture == QLatin1String("down") || gesture == QLatin1String("vote_no"))
        return TarvoHaptic::medium;
    if (gesture == QLatin1String("dock") || gesture == QLatin1String("star"))
        return TarvoHaptic::selection;
    return TarvoHaptic::light;
}

QString hapticFeedbackName(TarvoHaptic haptic) {
    switch (haptic) {
    case TarvoHaptic::medium:
        return QStringLiteral("medium impact");
    case TarvoHaptic::heavy:
        return QStringLiteral("heavy impact");
    case TarvoHaptic::selection:
        return QStringLiteral("selection click");
    case TarvoHaptic::light:
        break;
    }
    return QStringLiteral("light impact");
}

void HapticFeedback::play(TarvoHaptic haptic) {
    last_ = haptic;
    ++count_;
    Q_EMIT played(haptic);
}

TarvoHaptic playGestureHaptic(HapticFeedback& feedback, const QString& name) {
    const TarvoHaptic haptic = hapticForGesture(name);
    feedback.play(haptic);
    return haptic;
}

} // namespace tarvo
