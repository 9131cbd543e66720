#pragma once

#include "theme/tarvo_palette.h"

#include <QPointer>
#include <QWidget>

class QPainter;

namespace tarvo {

class DaypartController;

// The brand mark: five facets on an 18 x 18 design grid inside a square of the given side.
class TarvoMark : public QWidget {
    Q_OBJECT
public:
    explicit TarvoMark(int side, DaypartController* controller = nullptr,
                       QWidget* parent = nullptr);

    // A fixed palette wins over the controller's.
    void setMarkPalette(const TarvoPalette* palette);
    const TarvoPalette& markPalette() const;
    int side() const { return side_; }

    QSize sizeHint() const override { return {side_, side_}; }

    // Where the design point (x, y) lands in a square of side `side` at the origin.
    static QPointF toSquare(QPointF design, qreal side);
    // Paints the mark into `square`; an empty square paints nothing.
    static void paint(QPainter& painter, const QRectF& square, const TarvoPalette& palette);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void onDaypartChanged();

    int side_;
    QPointer<DaypartController> controller_;
    const TarvoPalette* fixed_ = nullptr;
    const TarvoPalette* painted_ = nullptr;
};

} // namespace tarvo
