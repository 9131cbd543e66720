#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace tarvo {

class DaypartController;

// The bar that offers a new release above the home screen and the workspace page: one line,
// "Later" and "Update". Without a message it is hidden and takes no space.
class UpdateBanner : public QWidget {
    Q_OBJECT
public:
    UpdateBanner(std::function<void()> onLater, std::function<void()> onUpdate,
                 DaypartController* daypart, QWidget* parent = nullptr);

    void setMessage(const std::optional<QString>& message);
    const std::optional<QString>& message() const { return message_; }

private:
    std::optional<QString> message_;
    QLabel* text_;
    QPushButton* later_;
    QPushButton* update_;
};

} // namespace tarvo
