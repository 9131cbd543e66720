#pragma once

#include "native/notifications/do_not_disturb.h"

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QLabel;

namespace tarvo {

// "Alerts" on the settings page: Do not disturb for a while, and the sound of escalations. It
// shows what its getters say now and asks its actions for each change; it keeps no copy.
class AlertControlsSection : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<DoNotDisturbChoice()> doNotDisturb;
        // When Do not disturb ends; none while it is off.
        std::function<std::optional<QDateTime>()> doNotDisturbUntil;
        // Each answers whether the change was kept.
        std::function<bool(DoNotDisturbChoice)> setDoNotDisturb;
        std::function<bool()> escalationSound;
        std::function<bool(bool on)> setEscalationSound;
    };

    explicit AlertControlsSection(Actions actions, QWidget* parent = nullptr);

    // Shows the values again (they changed elsewhere: the tray, or the end time passed).
    void refresh();

private:
    void choose(DoNotDisturbChoice choice);
    void setSound(bool on);
    void showProblem(bool shown);

    Actions actions_;
    QButtonGroup* choices_ = nullptr;
    QLabel* state_ = nullptr;
    QCheckBox* sound_ = nullptr;
    QLabel* problem_ = nullptr;
};

} // namespace tarvo
