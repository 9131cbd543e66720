#pragma once

#include <QObject>

namespace tarvo {

// The app side of the on-device intelligence channel, against a host handler on a channel bus.
class OnDeviceIntelligenceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void blankTextAsksNothing();
    void replies_data();
    void replies();
};

} // namespace tarvo
