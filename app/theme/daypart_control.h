#pragma once

#include "theme/daypart.h"

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace tarvo {

class DaypartController;

// The "Atmosphere" picker: five chips (Auto, AM, Noon, PM, Eve) and the current day part's hours.
// Without a controller it shows nothing and takes no space.
class TarvoDaypartControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHighlightMs = 180;

    explicit TarvoDaypartControl(DaypartController* controller, QWidget* parent = nullptr);

    static QString chipText(DaypartPreference preference);
    // "Night · 20:00 – 5:00"
    QString statusText() const;
    // The chosen chip, as a screen reader reads the picker's value: "Auto", "AM".
    QString valueText() const;
    QRectF chipRect(int index) const;
    // Chooses a chip as a tap does.
    void choose(DaypartPreference preference);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void onChanged();
    int selectedIndex() const;
    int chipAt(QPointF pos) const;
    QRectF pillRect() const;
    int chipWidth() const;

    QPointer<DaypartController> controller_;
    QVariantAnimation* highlight_;
    qreal highlightAt_ = 0; // chip index, fractional while moving
    int hovered_ = -1;
    bool keyboardFocus_ = false;
    // What the picker last showed: the minute ticks that keep both are no news to a screen reader.
    DaypartPreference shownPreference_ = DaypartPreference::auto_;
    DaypartId shownDaypart_ = DaypartId::morning;
};

} // namespace tarvo
