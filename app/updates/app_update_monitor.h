#pragma once

#include <QObject>

namespace tarvo {

// Watches for new releases. This build does not check yet; the banner stays hidden.
class AppUpdateMonitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start() {}
    virtual void dispose() {}
    virtual void openInstaller() {}
};

} // namespace tarvo
