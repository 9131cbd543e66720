#pragma once

#include <QWidget>

class QButtonGroup;
class QLabel;

namespace tarvo {

class DaypartController;

// The Appearance section of the settings: light or dark (following the desktop, or the user's
// own choice) and the day part's atmosphere. It reads the controller's choice each time and asks
// the controller for every change.
class AppearanceSection : public QWidget {
    Q_OBJECT
public:
    explicit AppearanceSection(DaypartController* daypart, QWidget* parent = nullptr);

private:
    void refresh();

    DaypartController* daypart_;
    QButtonGroup* choices_;
    QLabel* system_;
};

} // namespace tarvo
