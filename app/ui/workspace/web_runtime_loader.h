#pragma once

#include <QLibrary>
#include <QString>
#include <QThread>
#include <functional>
#include <memory>

namespace tarvo {

class WebRuntime;

// Loads the web engine library (beside this one) when a web view is first wanted. The engine and
// the OpenGL context it shares with the window held up the home screen's first paint by half
// when they were loaded at launch.
class WebRuntimeLoader {
public:
    WebRuntimeLoader() = default;
    ~WebRuntimeLoader();
    WebRuntimeLoader(const WebRuntimeLoader&) = delete;
    WebRuntimeLoader& operator=(const WebRuntimeLoader&) = delete;

    // Starts loading on a worker thread; `then` runs on this thread once that part is done (at
    // once when there is nothing to start). runtime() finishes the loading.
    void prepare(std::function<void()> then = {});
    // Loaded on first call; none when the library could not be loaded (errorString() says why).
    WebRuntime* runtime();
    // Without loading it.
    WebRuntime* loaded() const { return runtime_; }
    QString errorString() const { return error_; }

    // Where the library is looked for: TARVO_WEB_LIBRARY, else beside libtarvo_app.so.
    static QString libraryPath();

private:
    std::unique_ptr<QThread> worker_;
    bool contextMadeHere_ = false;
    QLibrary library_;
    WebRuntime* runtime_ = nullptr;
    QString error_;
};

} // namespace tarvo
