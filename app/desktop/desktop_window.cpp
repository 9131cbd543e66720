#include "desktop_window.h"

#include <QColor>
#include <QPalette>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <exception>
#include <functional>
#include <utility>

namespace tarvo {

namespace {

// The colour behind the workspace web view, so the window never flashes white while it loads.
constexpr QRgb windowBackground = 0xFF0C0C0E;

// Empty when the step was applied, else why not.
using Step = std::function<QString(QWidget&)>;

QString centreOnScreen(QWidget& window) {
    QScreen* screen = window.screen();
    if (!screen)
        return QStringLiteral("the window has no screen");
    const QRect area = screen->availableGeometry();
    QRect frame = window.frameGeometry();
    frame.moveCenter(area.center());
    // A screen smaller than the window keeps the title bar reachable.
    frame.moveTop(qMax(area.top(), frame.top()));
    frame.moveLeft(qMax(area.left(), frame.left()));
    window.move(frame.topLeft());
    return {};
}

} // namespace

bool bootstrapDesktopWindow(QWidget* window, bool show) {
    if (!window) {
        qWarning("Desktop window show failed: no window");
        return false;
    }
    const std::pair<const char*, Step> steps[] = {
        {"minimum size",
         [](QWidget& w) {
             w.setMinimumSize(880, 600);
             return QString();
         }},
        {"size",
         [](QWidget& w) {
             w.resize(1280, 840); // resize keeps the position
             return QString();
         }},
        {"title",
         [](QWidget& w) {
             w.setWindowTitle(QStringLiteral("TARVO"));
             return QString();
         }},
        {"background",
         [](QWidget& w) {
             QPalette palette = w.palette();
             palette.setColor(QPalette::Window, QColor::fromRgba(windowBackground));
             w.setPalette(palette);
             w.setAutoFillBackground(true);
             return QString();
         }},
        {"centre", centreOnScreen},
        {"show",
         [](QWidget& w) {
             w.show();
             w.raise();
             return w.isVisible() ? QString() : QStringLiteral("the window stayed hidden");
         }},
        {"focus",
         [](QWidget& w) {
             w.activateWindow();
             return QString();
         }},
    };
    for (const auto& [name, step] : steps) {
        // Started in the background: set up, but shown only when the user asks for it.
        if (!show && (qstrcmp(name, "show") == 0 || qstrcmp(name, "focus") == 0))
            continue;
        QString failure;
        try {
            failure = step(*window);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        } catch (...) {
            failure = QStringLiteral("unknown error");
        }
        if (!failure.isEmpty()) {
            qWarning("Desktop window show failed: %s: %s", name, qPrintable(failure));
            return false;
        }
    }
    return true;
}

} // namespace tarvo
