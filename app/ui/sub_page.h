#pragma once

#include <QWidget>
#include <functional>

class QHBoxLayout;
class QVBoxLayout;

namespace tarvo {

class DaypartController;

// A page pushed over home: a title bar with a back button and the brand title, the page's body
// below. Esc and the back button both leave it.
class SubPage : public QWidget {
    Q_OBJECT
public:
    SubPage(const QString& title, DaypartController* daypart, std::function<void()> onBack,
            QWidget* parent = nullptr);

protected:
    // Actions to the right of the title.
    QHBoxLayout* titleBarActions() const { return actions_; }
    // Where the page puts its body (it fills the rest of the page).
    QVBoxLayout* pageLayout() const { return layout_; }
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> onBack_;
    QVBoxLayout* layout_;
    QHBoxLayout* actions_;
};

} // namespace tarvo
