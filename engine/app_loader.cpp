#include "app_loader.h"

#include <QCoreApplication>
#include <QDir>

namespace tarvo::engine {

QString AppLoader::defaultLibraryPath() {
    const QString fromEnv = qEnvironmentVariable("TARVO_APP_LIBRARY");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../lib/libtarvo_app.so"));
}

bool AppLoader::load(const QString& path) {
    library_.setFileName(path);
    // Bound lazily: binding every symbol of the app and of the libraries it pulls in at once
    // held up the first paint, and the app is built with the program, so none goes missing.
    library_.setLoadHints({});
    if (!library_.load()) {
        error_ = library_.errorString();
        return false;
    }
    entry_ = reinterpret_cast<AppEntryFunction>(library_.resolve(appEntrySymbol));
    if (!entry_) {
        error_ = QStringLiteral("%1 has no entry %2").arg(path, QLatin1String(appEntrySymbol));
        return false;
    }
    return true;
}

int AppLoader::run(EngineContext* context) {
    if (!entry_)
        return -1;
    return entry_(context);
}

} // namespace tarvo::engine
