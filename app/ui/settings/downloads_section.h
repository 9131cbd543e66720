#pragma once

#include <QWidget>
#include <functional>

class QLabel;

namespace tarvo {

// "Downloads" on the settings page: whether each download asks where to save the file. A
// change that could not be kept flips back and says so.
class DownloadsSection : public QWidget {
    Q_OBJECT
public:
    struct Choices {
        bool askWhereToSave = false;
        // The folder files go to when it does not ask.
        QString folder;
        // Whether the change was kept.
        std::function<bool(bool ask)> setAskWhereToSave;
    };

    explicit DownloadsSection(Choices choices, QWidget* parent = nullptr);

private:
    Choices choices_;
    QLabel* problem_ = nullptr;
};

} // namespace tarvo
