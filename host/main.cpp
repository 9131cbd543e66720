// tarvo: the program the user starts.

#include "base/launch_marks.h"
#include "base/ui_translations.h"
#include "main_window.h"
#include "platform/links/link_listener.h"
#include "screenshot.h"
#include "single_instance.h"
#include "startup/font_config_warm_up.h"
#include "system_proxy.h"
#include "tarvo_build_config.h"
#include "window/app_icon.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", tarvo::build::formatVersionWithBuild(tarvo::build::appVersion,
                                                                     tarvo::build::buildNumber)
                                    .c_str());
            return 0;
        }
    }

    tarvo::printReadyMark("main");
    const tarvo::host::FontConfigWarmUp fonts;
    // No OpenGL context is shared up front: App makes the one the web engine needs when it
    // loads the engine, after the home screen is shown.
    QApplication app(argc, argv);
    tarvo::printReadyMark("application");
    // Before any text is made: the app's texts come from the same catalogue.
    tarvo::installUiTranslations(app, QLocale::system().uiLanguages());
    QApplication::setApplicationName(QStringLiteral("tarvo"));
    QApplication::setApplicationDisplayName(QStringLiteral("TARVO"));
    QApplication::setApplicationVersion(QString::fromUtf8(tarvo::build::appVersion));
    QApplication::setDesktopFileName(QStringLiteral("tarvo"));
    QApplication::setWindowIcon(tarvo::host::appIcon());
    QApplication::setQuitOnLastWindowClosed(true);
    tarvo::host::useSystemProxy();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("tarvo::host::CommandLine", "TARVO desktop"));
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("version"),
         QCoreApplication::translate("tarvo::host::CommandLine", "Print the version and exit.")});
    parser.addOption(
        {QStringLiteral("developer-mode"),
         QCoreApplication::translate("tarvo::host::CommandLine",
                                     "Start this run against the local development stack.")});
    parser.addOption(
        {QStringLiteral("background"),
         QCoreApplication::translate("tarvo::host::CommandLine",
                                     "Start without showing the window (the push service starts "
                                     "TARVO this way); it shows when an alert is clicked.")});
    parser.addOption(
        {QStringLiteral("screenshot"),
         QCoreApplication::translate("tarvo::host::CommandLine",
                                     "Save a PNG of the window after start-up and quit."),
         QStringLiteral("file")});
    parser.addOption(
        {QStringLiteral("screenshot-click"),
         QCoreApplication::translate("tarvo::host::CommandLine",
                                     "Before the screenshot, click the button of this name "
                                     "(given again, one after the other)."),
         QStringLiteral("name")});
    parser.addOption(
        {QStringLiteral("screenshot-wait"),
         QCoreApplication::translate("tarvo::host::CommandLine",
                                     "Before the screenshot, wait until the widget of this name "
                                     "is shown."),
         QStringLiteral("name")});
    parser.addOption(
        {QStringLiteral("screenshot-menu"),
         QCoreApplication::translate("tarvo::host::CommandLine",
                                     "Shoot this menu popped up instead of the window; "
                                     "\"menu/submenu\" opens its submenu too."),
         QStringLiteral("names")});
    parser.addOption(
        {QStringLiteral("screenshot-type"),
         QCoreApplication::translate("tarvo::host::CommandLine",
                                     "After the click, type this text into what has the focus."),
         QStringLiteral("text")});
    parser.addPositionalArgument(
        QStringLiteral("url"),
        QCoreApplication::translate("tarvo::host::CommandLine", "A tarvo:// or web link."),
        QStringLiteral("[url]"));
    parser.process(app);

    // Links the desktop hands over (`tarvo URL`, from tarvo.desktop's scheme handler).
    QList<QUrl> links;
    for (const QString& argument : parser.positionalArguments()) {
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty())
            links.append(url);
        else
            qWarning("tarvo: ignoring %s: not a link", qPrintable(argument));
    }

    // One TARVO per user: a later start hands its links to the running one and leaves. A
    // screenshot run is a one-off capture and stays out of it.
    using tarvo::host::SingleInstance;
    SingleInstance instance;
    if (!parser.isSet(QStringLiteral("screenshot"))) {
        // The running TARVO would drop it; say so here instead of starting a second one.
        const qsizetype size = SingleInstance::encode(links).size();
        if (size > SingleInstance::maxMessageBytes) {
            qCritical("tarvo: the link is too long to open (%lld bytes; at most %lld)",
                      static_cast<long long>(size),
                      static_cast<long long>(SingleInstance::maxMessageBytes));
            return 2;
        }
        if (SingleInstance::sendToRunning(instance.serverName(), links))
            return 0;
        if (!instance.listen()) {
            // Another start may have won the race a moment ago.
            if (SingleInstance::sendToRunning(instance.serverName(), links))
                return 0;
            // Two windows on one config file would overwrite each other's state.
            if (instance.isAlive()) {
                qCritical("tarvo: another TARVO is running and did not take the links");
                return 1;
            }
            qWarning("tarvo: links from later starts will not reach this window: %s",
                     qPrintable(instance.errorString()));
        }
    }

    tarvo::printReadyMark("single-instance");
    tarvo::host::MainWindow window;
    tarvo::host::useThemeIconOncePainted(&window);
    // A capture shows the window as a first run would, and leaves the user's place alone.
    window.setRemembersPlacement(!parser.isSet(QStringLiteral("screenshot")));
    if (!links.isEmpty())
        window.linkListener()->setInitialLink(links.first());
    QObject::connect(&instance, &SingleInstance::activated, &window,
                     [&window](const QList<QUrl>& received) {
                         for (const QUrl& link : received)
                             window.linkListener()->deliver(link);
                         window.bringToFront();
                     });
    if (!window.startApp(QApplication::arguments().mid(1))) {
        qCritical("tarvo: could not start the app: %s", qPrintable(window.errorString()));
        return 1;
    }
    tarvo::printReadyMark("app-started");
    // Started for a push: the alert comes first, the window when the user asks for it.
    if (!parser.isSet(QStringLiteral("background")) || !links.isEmpty()) {
        window.show();
        // Deferred until the event loop runs: bring the new window in front of all others.
        QTimer::singleShot(0, &window, [&window] { window.bringToFront(); });
    }

    if (parser.isSet(QStringLiteral("screenshot-click")))
        tarvo::host::clickWhenShown(&window, parser.values(QStringLiteral("screenshot-click")),
                                    parser.value(QStringLiteral("screenshot-type")));
    if (parser.isSet(QStringLiteral("screenshot")))
        tarvo::host::saveScreenshotLater(
            &window, parser.value(QStringLiteral("screenshot")),
            qEnvironmentVariableIsSet("TARVO_SCREENSHOT_SETTLE_MS")
                ? qEnvironmentVariableIntValue("TARVO_SCREENSHOT_SETTLE_MS")
                : 1500,
            parser.value(QStringLiteral("screenshot-wait")),
            parser.value(QStringLiteral("screenshot-menu")));

    return app.exec();
}
