#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QVariantAnimation;

namespace tarvo {

class DaypartController;

// A tappable rounded card with a hairline border around a row of content. Selected cards are
// tinted with the accent. The whole card is the target: mouse, Enter or Space.
class TarvoHairlineCard : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kRadius = 16;

    explicit TarvoHairlineCard(DaypartController* controller = nullptr, QWidget* parent = nullptr);

    // The row the caller fills; its margins are the card's padding (18 x 16 by default).
    QHBoxLayout* row() const { return row_; }
    void setPadding(const QMargins& padding);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    QColor fillColor() const;
    QColor borderColor() const;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ripple(QPointF origin);

    QPointer<DaypartController> controller_;
    QHBoxLayout* row_;
    bool selected_ = false;
    bool hovered_ = false;
    bool pressed_ = false;
    bool keyboardFocus_ = false;
    QPointF rippleOrigin_;
    qreal rippleProgress_ = 0; // 0: none; grows to 1 then fades
    QVariantAnimation* rippleAnimation_;
};

} // namespace tarvo
