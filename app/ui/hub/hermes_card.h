#pragma once

#include "native/hermes/hermes_status.h"

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace tarvo {

class DaypartController;

// The hub's Hermes card: the last probe's findings and the four launch buttons.
class HermesCard : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> probe;
        // "desktop", "cli" or "cli-query"
        std::function<void(const QString& surface)> launch;
    };

    HermesCard(DaypartController* daypart, Actions actions, QWidget* parent = nullptr);
    void show(const std::optional<HermesBridgeStatus>& status);

private:
    Actions actions_;
    QLabel* servePill_;
    QLabel* summary_;
    QLabel* appPath_;
    QLabel* cliPath_;
};

} // namespace tarvo
