#pragma once

#include <QTimer>
#include <QWidget>

namespace tarvo {

// A small indeterminate spinner: an arc turning while the widget is visible. With a delay it
// appears only once it has been visible that long, so a quick wait shows no spinner at all.
class ShellSpinner : public QWidget {
    Q_OBJECT
public:
    explicit ShellSpinner(int side, QColor color, QWidget* parent = nullptr, int delayMs = 0);
    bool isTurning() const { return timer_.isActive(); }
    QSize sizeHint() const override { return {side_, side_}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    int side_;
    QColor color_;
    int angle_ = 0;
    bool appeared_ = false;
    QTimer delay_;
    QTimer timer_;
};

} // namespace tarvo
