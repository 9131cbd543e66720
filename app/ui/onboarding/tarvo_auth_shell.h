#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace tarvo {

class DaypartController;
class TarvoDaypartControl;

// The sign-in card on the atmosphere: centred, at most 440 wide, scrolling when taller than the
// window, a footer below it, and the day-part control top right on windows at least 720 wide.
class TarvoAuthShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxCardWidth = 440;
    static constexpr int controlMinWindowWidth = 720;

    TarvoAuthShell(QWidget* content, const QString& footer, DaypartController* daypart,
                   QWidget* parent = nullptr);

    QWidget* card() const { return card_; }
    bool showsDaypartControl() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    QPointer<DaypartController> daypart_;
    QWidget* card_;
    QLabel* footer_;
    QScrollArea* scroll_;
    TarvoDaypartControl* control_;
};

} // namespace tarvo
