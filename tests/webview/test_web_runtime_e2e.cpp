// The app loading the web engine library when a page is first wanted: a process that starts
// without the engine (this test links only the app library) gets it, with the OpenGL context it
// shares with the window, and a working view.

#include "ui/web/web_storage.h"
#include "ui/workspace/web_runtime.h"
#include "ui/workspace/web_runtime_loader.h"

#include <QFile>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace tarvo;

namespace {

bool engineLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

QStringList* capturedWarnings = nullptr;

void captureWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (capturedWarnings && type != QtDebugMsg && type != QtInfoMsg)
        capturedWarnings->append(message);
}

} // namespace

class WebRuntimeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        WebStorage::setAppDir(dir_.filePath(QStringLiteral("web")));
    }

    void aLibraryThatCannotLoadIsAnError() {
        qputenv("TARVO_WEB_LIBRARY", dir_.filePath(QStringLiteral("libmissing.so")).toUtf8());
        WebRuntimeLoader loader;
        QVERIFY(!loader.runtime());
        QVERIFY2(loader.errorString().contains(QLatin1String("libmissing.so")),
                 qPrintable(loader.errorString()));
        // Said once; later calls answer the same without trying again.
        QVERIFY(!loader.runtime());
        qunsetenv("TARVO_WEB_LIBRARY");
    }

    void theEngineLoadsOnlyWhenAPageIsWanted() {
        QVERIFY2(!engineLoaded(), "the app library brought the web engine in at start");
        QStringList warnings;
        capturedWarnings = &warnings;
        const QtMessageHandler previous = qInstallMessageHandler(captureWarnings);

        WebRuntimeLoader loader;
        bool prepared = false;
        loader.prepare([&prepared] { prepared = true; });
        QTRY_VERIFY_WITH_TIMEOUT(prepared, 30000);
        QVERIFY(engineLoaded());
        // Made on the worker, owned by this thread, where the engine uses it.
        QVERIFY(QOpenGLContext::globalShareContext());
        QCOMPARE(QOpenGLContext::globalShareContext()->thread(), QThread::currentThread());

        WebRuntime* runtime = loader.runtime();
        QVERIFY2(runtime, qPrintable(loader.errorString()));
        runtime->warmUp();

        QWidget window;
        std::unique_ptr<WebView> view = runtime->createView(&window);
        QVERIFY(view);
        view->widget()->resize(800, 600);
        window.resize(800, 600);
        window.show();
        QSignalSpy finished(view.get(), &WebView::pageFinished);
        view->load(QUrl(QStringLiteral("data:text/html,<title>ready</title><p>ready</p>")));
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 30000);
        QCOMPARE(view->title(), QStringLiteral("ready"));

        qInstallMessageHandler(previous);
        capturedWarnings = nullptr;
        // Nothing to say about a late start: no "initialized from a plugin", no attribute set
        // after the application object.
        for (const QString& warning : std::as_const(warnings))
            QVERIFY2(!warning.contains(QLatin1String("initialized from a plugin")) &&
                         !warning.contains(QLatin1String("AA_ShareOpenGLContexts")),
                     qPrintable(warning));
    }

private:
    QTemporaryDir dir_;
};

QTEST_MAIN(WebRuntimeTest)
#include "test_web_runtime_e2e.moc"
