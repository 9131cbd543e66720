#include "screenshot.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace tarvo::host {

void saveScreenshotLater(QWidget* window, const QString& path, int settleMs)
{
    QTimer::singleShot(settleMs, window, [window, path] {
        // The screen grab includes natively rendered children (the web engine); the widget grab
        // is the fallback where the platform cannot read the screen back.
        QPixmap shot;
        if (QScreen* screen = window->screen())
            shot = screen->grabWindow(window->winId());
        if (shot.isNull() || shot.size().isEmpty())
            shot = window->grab();
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!shot.save(path, "PNG")) {
            qCritical("tarvo: could not save the screenshot to %s", qPrintable(path));
            QApplication::exit(2);
            return;
        }
        std::printf("%s\n", qPrintable(QFileInfo(path).absoluteFilePath()));
        std::fflush(stdout);
        QApplication::quit();
    });
}

} // namespace tarvo::host
