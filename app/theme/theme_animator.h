#pragma once

#include <QObject>
#include <QPointer>

class QVariantAnimation;
class QWidget;

namespace tarvo {

class DaypartController;
struct TarvoPalette;

// Keeps a widget tree themed by the controller's palette. A change of day part cross-fades from
// a snapshot of the old look over 200 ms; ticks that keep the palette change nothing.
class ThemeAnimator : public QObject {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 200;

    ThemeAnimator(QWidget* root, DaypartController* controller, QObject* parent = nullptr);
    ~ThemeAnimator() override;

    // Off: changes apply at once (useful over views that cannot be snapshotted).
    void setAnimated(bool animated) { animated_ = animated; }
    bool isAnimating() const;
    const TarvoPalette* appliedPalette() const { return applied_; }

Q_SIGNALS:
    void themeApplied();

private:
    void sync();
    void crossFadeFrom(const QPixmap& before);

    QPointer<QWidget> root_;
    QPointer<DaypartController> controller_;
    const TarvoPalette* applied_ = nullptr;
    bool animated_ = true;
    QPointer<QWidget> veil_;
    QPointer<QVariantAnimation> fade_;
};

} // namespace tarvo
