#pragma once

#include <QString>

class QObject;
class QWebEngineProfile;

namespace tarvo {

// The app's browsing profile: cookies and site storage on disk, so a signed-in workspace stays
// signed in across launches.
class WebProfile {
public:
    WebProfile() = delete;

    // $XDG_DATA_HOME/tarvo/web (or its default under the home directory).
    static QString defaultStorageDir();

    // A profile keeping its cookies, storage and cache under `storageDir`.
    static QWebEngineProfile* create(const QString& storageDir, QObject* parent,
                                     const QString& storageName = QStringLiteral("tarvo"));

    // The profile of this process for the current mode, made on first use under the app storage
    // directory (developer mode's beside it, in "<dir>-developer") and owned by the application
    // object. Production never shares one with developer mode.
    static QWebEngineProfile* app();
    // Where app() keeps its data; only before the first app() call (tests point it elsewhere).
    static void setAppStorageDir(const QString& dir);
    // The storage directory app() uses in the current mode, made or not.
    static QString appStorageDir();

    // The per-host choices (zoom, permissions) of a profile made by create().
    static QString siteSettingsPath(const QWebEngineProfile* profile);
    static QString siteSettingsPathIn(const QString& storageDir);
};

} // namespace tarvo
