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
};

} // namespace tarvo
