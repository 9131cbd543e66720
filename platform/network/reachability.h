#pragma once

#include <QObject>

namespace tarvo::platform {

// Whether this computer can reach the network, and when that changes. Tests drive their own.
class Reachability : public QObject {
    Q_OBJECT
public:
    // `limited`: a local or site network only, which may not reach the workspace.
    enum class State { unknown, offline, limited, online };
    Q_ENUM(State)

    using QObject::QObject;

    virtual State state() const = 0;

Q_SIGNALS:
    void changed(tarvo::platform::Reachability::State state);
};

} // namespace tarvo::platform
