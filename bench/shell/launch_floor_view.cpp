// The floor for launch to shown workspace page: a bare QWebEngineView that loads the hand-off
// link given as its argument and marks when the page it lands on has finished loading.
// Usage: launch_floor_view URL LANDING-PATH

#include "floor_mark.h"

#include <QApplication>
#include <QStandardPaths>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QUrl url(QString::fromUtf8(argv[1]));
    const QString landing = QString::fromUtf8(argv[2]);
    QWebEngineView view;
    // To weigh what keeping a session on disk costs: FLOOR_PERSISTENT_PROFILE=1 gives the view a
    // profile stored under the cache folder, with a disk cache, as the app's.
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    if (qEnvironmentVariableIsSet("FLOOR_PERSISTENT_PROFILE")) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        profile = new QWebEngineProfile(QStringLiteral("floor"), &view);
        profile->setPersistentStoragePath(dir + QStringLiteral("/storage"));
        profile->setCachePath(dir + QStringLiteral("/cache"));
        profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    }
    auto* page = new QWebEnginePage(profile, &view);
    // The stand-in's certificate, accepted as the app does in developer mode.
    QObject::connect(
        page, &QWebEnginePage::certificateError, page,
        [](const QWebEngineCertificateError& e) {
            QWebEngineCertificateError(e).acceptCertificate();
        },
        Qt::DirectConnection);
    bool marked = false;
    QObject::connect(page, &QWebEnginePage::loadFinished, page, [&](bool ok) {
        if (ok && !marked && page->url().path() == landing) {
            marked = true;
            tarvo::bench::printFloorMark("workspace");
        }
    });
    QObject::connect(page, &QWebEnginePage::loadStarted, page,
                     [] { tarvo::bench::printFloorMark("workspace-navigating"); });
    view.setPage(page);
    view.resize(1280, 840);
    view.show();
    page->load(url);
    tarvo::bench::printFloorMark("workspace-load");
    return app.exec();
}
