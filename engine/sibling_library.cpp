/*
 * Composes the path of a library from where already loaded code lies, without checking that a file
 * exists there.
 */
#include "sibling_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace tarvo::engine {

QString siblingLibraryPath(const void* anchor, const char* fileName,
                           const char* environmentVariable) {
    const QString fromEnv = qEnvironmentVariable(environmentVariable);
    // An empty variable counts as unset.
    if (!fromEnv.isEmpty())
        return fromEnv;
    Dl_info info{};
    // dladdr() returns 0 on failure, unlike most C calls.
    if (dladdr(anchor, &info) != 0 && info.dli_fname)
        return QFileInfo(QFile::decodeName(info.dli_fname))
            .absoluteDir()
            .absoluteFilePath(QLatin1String(fileName));
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../lib/") + QLatin1String(fileName));
}

} // namespace tarvo::engine
