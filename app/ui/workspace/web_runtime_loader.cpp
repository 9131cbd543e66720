#include "ui/workspace/web_runtime_loader.h"

#include "engine/sibling_library.h"
#include "ui/workspace/web_runtime.h"

#include <QCoreApplication>
#include <QFile>
#include <QOpenGLContext>
#include <QThread>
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
void makeShareContext(QThread* owner) {
    auto* context = new QOpenGLContext;
    context->create();
    context->moveToThread(owner);
    qt_gl_set_global_share_context(context);
}

} // namespace

QString WebRuntimeLoader::libraryPath() {
    return engine::siblingLibraryPath(reinterpret_cast<const void*>(&appAnchor),
                                      webRuntimeLibraryName, "TARVO_WEB_LIBRARY");
}

WebRuntimeLoader::~WebRuntimeLoader() {
    if (worker_)
        worker_->wait();
}

void WebRuntimeLoader::prepare(std::function<void()> then) {
    if (runtime_ || worker_ || !error_.isEmpty()) {
        if (then)
            then();
        return;
    }
    // Both the context (the software renderer's start) and the library's loading and binding
    // run on a worker thread, beside the app's own start on this one.
    const bool needContext = !QOpenGLContext::globalShareContext();
    contextMadeHere_ = needContext;
    QThread* owner = QThread::currentThread();
    const QByteArray path = QFile::encodeName(libraryPath());
    worker_.reset(QThread::create([owner, path, needContext] {
        if (needContext)
            makeShareContext(owner);
        // Held for the process: the QLibrary on the app's thread then finds it loaded.
        dlopen(path.constData(), RTLD_LAZY);
    }));
    if (then)
        QObject::connect(worker_.get(), &QThread::finished, worker_.get(), std::move(then));
    worker_->start();
}

WebRuntime* WebRuntimeLoader::runtime() {
    if (runtime_ || !error_.isEmpty())
        return runtime_;
    if (worker_) {
        worker_->wait();
    } else {
        contextMadeHere_ = !QOpenGLContext::globalShareContext();
        if (contextMadeHere_)
            makeShareContext(QThread::currentThread());
    }
    if (contextMadeHere_)
        qAddPostRoutine(dropShareContext);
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
