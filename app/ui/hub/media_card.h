#pragma once

#include "native/media/media_device_discovery.h"
#include "ui/hub/hub_cards.h"

#include <QObject>
#include <functional>
#include <optional>
#include <qcorotask.h>

namespace tarvo {

class DaypartController;

// The hub's huddle card and, once devices were found, the card that lists them: its button
// asks the host for access and scans. Outcomes go to `status`.
class MediaCard : public QObject {
    Q_OBJECT
public:
    MediaCard(DaypartController* daypart, engine::BinaryMessenger* messenger,
              std::function<void(const QString&)> status, QWidget* parent);

    QWidget* card() const { return card_.card; }
    QWidget* discoveredCard() const { return discovered_.card; }
    QCoro::Task<> discover();

private:
    void show(const MediaDeviceInventory& inventory);

    MediaDeviceDiscovery media_;
    std::function<void(const QString&)> status_;
    ActionCard card_;
    CapabilityCard discovered_;
};

} // namespace tarvo
