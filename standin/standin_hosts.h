#pragma once

#include <QString>
#include <QStringList>

namespace tarvo::standin {

enum class HostRole { Platform, Api, Analytics, Workspace, Unknown };

// The developer-mode host names, composed from the build settings the app uses.
struct StandinHosts {
    QString devDomain;        // "localhost"
    QString apex;             // "tarvo.localhost"
    QString api;              // "api.tarvo.localhost"
    QString defaultWorkspace; // "tarvo.<defaultOrgLabel>.localhost"
    QString secondWorkspace;  // "tarvo.acme.localhost"
    QString analytics;        // host of the analytics dev origin

    static StandinHosts fromBuild();

    HostRole roleOf(const QString& host) const;
    bool isWebHost(const QString& host) const; // pages and web sign-in are served here
    QStringList certificateNames() const;
    QString origin(const QString& host) const;
};

} // namespace tarvo::standin
