#pragma once

#include "engine_context.h"

#include <QLibrary>
#include <QString>

namespace tarvo::engine {

// Loads libtarvo_app.so and runs its entry point.
class AppLoader {
public:
    // $TARVO_APP_LIBRARY when set, else libtarvo_app.so beside the loaded engine library.
    static QString defaultLibraryPath();

    bool load(const QString& path);
    // Returns the entry's result, or -1 when no entry was loaded.
    int run(EngineContext* context);
    QString errorString() const { return error_; }

private:
    QLibrary library_;
    AppEntryFunction entry_ = nullptr;
    QString error_;
};

} // namespace tarvo::engine
