#include "ui/workspace/web_runtime_loader.h"

#include "ui/workspace/web_runtime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QOpenGLContext>
#include <dlfcn.h>

QT_BEGIN_NAMESPACE
// Exported by QtGui for the modules that share OpenGL contexts with its windows.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace tarvo {

namespace {

// Any code of this library: its address tells where the dynamic linker found it.
void appAnchor() {}

void dropShareContext() {
    QOpenGLContext* context = QOpenGLContext::globalShareContext();
    qt_gl_set_global_share_context(nullptr);
    delete context;
}

// The context the engine's views share with the window's. QGuiApplication makes it in its
// constructor when asked up front; made here, it costs nothing until a page is wanted. It must
// exist before the engine library loads, which otherwise warns that it came too late.
void ensureShareContext() {
    if (QOpenGLContext::globalShareContext())
        return;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto* context = new QOpenGLContext;
    context->create();
    qt_gl_set_global_share_context(context);
    qAddPostRoutine(dropShareContext);
}

} // namespace

QString WebRuntimeLoader::libraryPath() {
    const QString fromEnv = qEnvironmentVariable("TARVO_WEB_LIBRARY");
    if (!fromEnv.isEmpty())
        return fromEnv;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&appAnchor), &info) != 0 && info.dli_fname)
        return QFileInfo(QFile::decodeName(info.dli_fname))
            .absoluteDir()
            .absoluteFilePath(QLatin1String(webRuntimeLibraryName));
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../lib/") + QLatin1String(webRuntimeLibraryName));
}

WebRuntime* WebRuntimeLoader::runtime() {
    if (runtime_ || !error_.isEmpty())
        return runtime_;
    ensureShareContext();
    library_.setFileName(libraryPath());
    if (!library_.load()) {
        error_ = library_.errorString();
        return nullptr;
    }
    const auto entry = reinterpret_cast<WebRuntimeEntry>(library_.resolve(webRuntimeEntrySymbol));
    runtime_ = entry ? entry() : nullptr;
    if (!runtime_)
        error_ = QStringLiteral("%1 has no web runtime").arg(library_.fileName());
    return runtime_;
}

} // namespace tarvo
