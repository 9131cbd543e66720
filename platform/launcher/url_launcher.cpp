/*
 * Hands web links, mail links and local files to the desktop, through two separate entrances.
 * launch() admits a URL only after isAllowedScheme(); openFile() takes a path, skips that check
 * and requires an existing file instead.
 */
#include "url_launcher.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace tarvo::platform {

bool UrlLauncher::isAllowedScheme(const QUrl& url) {
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return true;
    // A web link without a host would make xdg-open guess; refuse it instead.
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool UrlLauncher::launch(const QUrl& url) {
    if (!isAllowedScheme(url)) {
        qWarning("URL launcher refused: %s", qPrintable(url.toDisplayString()));
        return false;
    }
    // True means only that the desktop took the request, not that a page was shown.
    if (!QDesktopServices::openUrl(url)) {
        qWarning("URL launcher could not open: %s", qPrintable(url.toDisplayString()));
        return false;
    }
    return true;
}

bool UrlLauncher::openFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) {
        qWarning("URL launcher: no file %s", qPrintable(path));
        return false;
    }
    // The path is made absolute because the handler need not share this process's working
    // directory.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()))) {
        qWarning("URL launcher could not open the file %s", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace tarvo::platform
