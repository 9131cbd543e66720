#include "window/app_icon.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tarvo::host {

namespace {

const QString kIconName = QStringLiteral("tarvo");

// Watches every paint until one inside the window: an opaque child paints in its place.
class ThemeIconAfterPaint : public QObject {
public:
    explicit ThemeIconAfterPaint(QWidget* window)
        : QObject(window)
        , window_(window) {
        qApp->installEventFilter(this);
    }
    ~ThemeIconAfterPaint() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType() || done_)
            return false;
        auto* painted = static_cast<QWidget*>(watched);
        if (painted != window_ && !window_->isAncestorOf(painted))
            return false;
        done_ = true;
        // After this round's paints and their flush to the screen.
        QTimer::singleShot(0, this, [this] {
            if (QIcon::hasThemeIcon(kIconName))
                QApplication::setWindowIcon(
                    QIcon::fromTheme(kIconName, QApplication::windowIcon()));
            deleteLater();
        });
        return false;
    }

private:
    QPointer<QWidget> window_;
    bool done_ = false;
};

} // namespace

QIcon appIcon() {
    QIcon builtIn;
    // Drawn from packaging/tarvo.svg at build time, one file per size (see host/CMakeLists.txt).
    const QFileInfoList sizes =
        QDir(QStringLiteral(":/tarvo/icons")).entryInfoList({QStringLiteral("*.png")}, QDir::Files);
    for (const QFileInfo& file : sizes) {
        // Named as PNG and not sniffed: QIcon::addFile asks every image plugin whether it reads
        // PNG, loading them all (and their libraries) before the window shows.
        QImageReader reader(file.filePath(), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            builtIn.addPixmap(QPixmap::fromImage(image));
    }
    return builtIn;
}

void useThemeIconOncePainted(QWidget* window) {
    if (window)
        new ThemeIconAfterPaint(window);
}

} // namespace tarvo::host
