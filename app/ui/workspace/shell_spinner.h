#pragma once

#include <QTimer>
#include <QWidget>

namespace tarvo {

// A small spinner: an arc turning while the widget is visible. With a delay it appears only once
// it has been visible that long, so a quick wait shows no spinner at all.
class ShellSpinner : public QWidget {
    Q_OBJECT
public:
    // `byItself`: twelve steps a second. `withProgress`: a step each time advance() is called,
    // for a spinner over a web view, where every frame redraws the whole window; it then moves
    // as the work does and stands still when the work stalls.
    enum class Pace { byItself, withProgress };

    explicit ShellSpinner(int side, QColor color, QWidget* parent = nullptr, int delayMs = 0,
                          Pace pace = Pace::byItself);
    // Shown and moving (on its own, or with the work).
    bool isTurning() const { return pace_ == Pace::byItself ? timer_.isActive() : appeared_; }
    bool isTimed() const { return timer_.isActive(); }
    int angle() const { return angle_; }
    // One step, once it has appeared.
    void advance();
    QSize sizeHint() const override { return {side_, side_}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    int side_;
    QColor color_;
    Pace pace_;
    int angle_ = 0;
    bool appeared_ = false;
    QTimer delay_;
    QTimer timer_;
};

} // namespace tarvo
