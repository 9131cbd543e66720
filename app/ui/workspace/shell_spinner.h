#pragma once

#include <QTimer>
#include <QWidget>

namespace tarvo {

// A small indeterminate spinner: an arc turning while the widget is visible.
class ShellSpinner : public QWidget {
    Q_OBJECT
public:
    explicit ShellSpinner(int side, QColor color, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {side_, side_}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    int side_;
    QColor color_;
    int angle_ = 0;
    QTimer timer_;
};

} // namespace tarvo
