#include "app_loader.h"

#include "sibling_library.h"

namespace tarvo::engine {

namespace {

const char appLibraryName[] = "libtarvo_app.so";

// Any code of this library: its address tells where the dynamic linker found it.
void engineAnchor() {}

} // namespace

QString AppLoader::defaultLibraryPath() {
    return siblingLibraryPath(reinterpret_cast<const void*>(&engineAnchor), appLibraryName,
                              "TARVO_APP_LIBRARY");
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
