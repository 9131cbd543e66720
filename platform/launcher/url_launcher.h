#pragma once

#include <QObject>
#include <QUrl>

namespace tarvo::platform {

// Opens links outside the app: in the system browser or the system's mail handler. Only http,
// https and mailto ever leave the app; a page must not be able to start arbitrary handlers.
class UrlLauncher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    static bool isAllowedScheme(const QUrl& url);

    virtual bool canLaunch(const QUrl& url) const { return isAllowedScheme(url); }
    // False, with a diagnostic line, for a refused scheme or when the system could not open it.
    virtual bool launch(const QUrl& url);
    // Opens a local file with the desktop's handler for its type. Only for the app's own choices
    // (a download the user opens), never for a link a page gives. False when it could not.
    virtual bool openFile(const QString& path);
};

} // namespace tarvo::platform
