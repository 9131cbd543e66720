#pragma once

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace tarvo {

class DaypartController;

// The title bar of a page: a leading title (text or a widget such as the brand title) and
// actions at the right, over the canvas at 92 % opacity. Never shows elevation.
class TarvoTitleBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;
    static constexpr int kIconSize = 22;

    explicit TarvoTitleBar(DaypartController* controller = nullptr, QWidget* parent = nullptr);

    // Replaces the leading title; the bar owns it.
    void setTitleWidget(QWidget* title);
    // A plain text title: 16 px, weight 600, letter spacing -0.2, not centred.
    QLabel* setTitleText(const QString& text);
    QWidget* titleWidget() const { return title_; }

    // Appends an action at the right; tool buttons get the bar's icon size.
    void addActionWidget(QWidget* action);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void restyle();

    QPointer<DaypartController> controller_;
    QHBoxLayout* row_;
    QPointer<QWidget> title_;
    QPointer<QLabel> titleLabel_;
};

} // namespace tarvo
