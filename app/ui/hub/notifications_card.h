#pragma once

#include "ui/hub/hub_cards.h"

#include <QObject>
#include <functional>
#include <qcorotask.h>

namespace tarvo {

class DaypartController;

// The hub's notifications card: its button asks for notifications (and, once granted, raises
// the test alert); the answer goes to `status`.
class NotificationsCard : public QObject {
    Q_OBJECT
public:
    // `ask`: asks, and raises the test alert when granted; true when granted.
    NotificationsCard(DaypartController* daypart, std::function<QCoro::Task<bool>()> ask,
                      std::function<void(const QString&)> status, QWidget* parent);

    QWidget* card() const { return card_.card; }

private:
    QCoro::Task<> enable();

    std::function<QCoro::Task<bool>()> ask_;
    std::function<void(const QString&)> status_;
    ActionCard card_;
};

} // namespace tarvo
