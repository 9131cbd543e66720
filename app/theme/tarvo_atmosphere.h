#pragma once

#include <QPointer>
#include <QWidget>

class QPainter;

namespace tarvo {

class DaypartController;
struct TarvoPalette;

// The background of full screens: the canvas with two soft glows, the child filling the area.
class TarvoAtmosphere : public QWidget {
    Q_OBJECT
public:
    explicit TarvoAtmosphere(DaypartController* controller = nullptr, QWidget* parent = nullptr);

    // Takes ownership; replaces (and deletes) the previous child.
    void setChild(QWidget* child);
    QWidget* child() const { return child_; }

    static void paint(QPainter& painter, const QRectF& area, const TarvoPalette& palette);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPointer<DaypartController> controller_;
    QPointer<QWidget> child_;
};

} // namespace tarvo
