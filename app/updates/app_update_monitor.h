#pragma once

#include <QObject>

namespace tarvo {

// Watches for new releases and offers the installer.
class AppUpdateMonitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start() = 0;
    virtual void dispose() = 0;
    virtual void openInstaller() = 0;
};

// Stands in until releases are watched: never checks, so the banner stays hidden.
class NullAppUpdateMonitor : public AppUpdateMonitor {
    Q_OBJECT
public:
    using AppUpdateMonitor::AppUpdateMonitor;
    void start() override {}
    void dispose() override {}
    void openInstaller() override {}
};

} // namespace tarvo
