// tarvo: the program the user starts.

#include "main_window.h"
#include "screenshot.h"
#include "tarvo_build_config.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", tarvo::build::formatVersionWithBuild(tarvo::build::appVersion,
                                                                     tarvo::build::buildNumber)
                                    .c_str());
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarvo"));
    QApplication::setApplicationDisplayName(QStringLiteral("TARVO"));
    QApplication::setApplicationVersion(QString::fromUtf8(tarvo::build::appVersion));
    QApplication::setDesktopFileName(QStringLiteral("tarvo"));
    QApplication::setQuitOnLastWindowClosed(true);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("TARVO desktop"));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("version"), QStringLiteral("Print the version and exit.")});
    parser.addOption({QStringLiteral("developer-mode"),
                      QStringLiteral("Start this run against the local development stack.")});
    parser.addOption({QStringLiteral("screenshot"),
                      QStringLiteral("Save a PNG of the window after start-up and quit."),
                      QStringLiteral("file")});
    parser.addPositionalArgument(QStringLiteral("url"), QStringLiteral("A tarvo:// or web link."),
                                 QStringLiteral("[url]"));
    parser.process(app);

    tarvo::host::MainWindow window;
    if (!window.startApp(QApplication::arguments().mid(1))) {
        qCritical("tarvo: could not start the app: %s", qPrintable(window.errorString()));
        return 1;
    }
    window.show();
    // Deferred until the event loop runs: bring the new window in front of all others.
    QTimer::singleShot(0, &window, [&window] { window.bringToFront(); });

    if (parser.isSet(QStringLiteral("screenshot")))
        tarvo::host::saveScreenshotLater(&window, parser.value(QStringLiteral("screenshot")));

    return app.exec();
}
