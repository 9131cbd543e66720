#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QObject;
class QWebEngineProfile;

namespace tarvo {

// The app's browsing profile: cookies and site storage on disk, so a signed-in workspace stays
// signed in across launches.
class WebProfile {
public:
    WebProfile() = delete;

    // A profile keeping its cookies, storage and cache under `storageDir`.
    static QWebEngineProfile* create(const QString& storageDir, QObject* parent,
                                     const QString& storageName = QStringLiteral("tarvo"));

    // The profile of this process for the current mode, made on first use in
    // WebStorage::appDir() and owned by the application object. Production never shares one
    // with developer mode.
    static QWebEngineProfile* app();

    // The spell check languages the user chose (none: they never chose), for the profiles made
    // from now on and the app's profiles already made.
    static void setSpellingChoice(std::optional<QStringList> chosen);

    // The per-host choices (zoom, permissions) of a profile made by create().
    static QString siteSettingsPath(const QWebEngineProfile* profile);
};

} // namespace tarvo
