#include "app_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace tarvo::engine {

namespace {

const char appLibraryName[] = "libtarvo_app.so";

// Any code of this library: its address tells where the dynamic linker found us.
void engineAnchor() {}

} // namespace

QString AppLoader::defaultLibraryPath() {
    const QString fromEnv = qEnvironmentVariable("TARVO_APP_LIBRARY");
    if (!fromEnv.isEmpty())
        return fromEnv;
    // The app is installed beside the engine, in whatever directory the program's RPATH names
    // (lib/ in the build tree, a private lib/<multiarch>/tarvo/ in the package): one place decides.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&engineAnchor), &info) != 0 && info.dli_fname)
        return QFileInfo(QFile::decodeName(info.dli_fname))
            .absoluteDir()
            .absoluteFilePath(QLatin1String(appLibraryName));
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../lib/") + QLatin1String(appLibraryName));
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
