#pragma once

#include <QWidget>

namespace tarvo {

// A transparent corner in which pressing and dragging moves the window through the window
// manager, so the window can be moved from beside its title-bar buttons.
class WindowDragRegion : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 88;
    static constexpr int kHeight = 28;

    explicit WindowDragRegion(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace tarvo
