#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace tarvo {

// Makes an overlay drawn inside its window (a sheet, a panel) modal for the keyboard as its
// scrim makes it for the mouse: while it is shown, Tab and Shift+Tab cycle through its own
// controls, focus cannot move behind it, and Escape closes it; when it hides, focus goes back
// to where it was before. Overlays opened later sit on top and get the keys first. Owned by the
// overlay.
class OverlayFocus : public QObject {
    Q_OBJECT
public:
    OverlayFocus(QWidget* overlay, std::function<void()> close);
    ~OverlayFocus() override;

    // Focus into the overlay: its first control.
    void enter();
    // Called before Tab or Shift+Tab moves on from `from` (the control with focus, or null), so
    // an overlay that builds its controls as they are needed can build the next one first.
    void setBeforeStep(std::function<void(QWidget* from, bool forward)> beforeStep);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activate();
    bool inOverlay(const QWidget* widget) const;
    bool handleKey(QEvent* event);
    void step(bool forward);
    void restore();

    QWidget* overlay_;
    QPointer<QWidget> previous_;
    std::function<void()> close_;
    std::function<void(QWidget*, bool)> beforeStep_;
};

} // namespace tarvo
