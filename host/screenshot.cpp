#include "screenshot.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <memory>

namespace tarvo::host {

namespace {

constexpr int kPollMs = 400;
constexpr int kLimitMs = 30000;
// A blinking caret or a clock may change a few pixels; a page still drawing changes many more.
// A small spinner may change fewer: what is under way says so itself (below).
constexpr int kStillPixels = 150;
// The picture counts as still once it stood for this many polls in a row.
constexpr int kStillPolls = 2;
// Set on the window while a click or typing asked for is still to come.
const char* const kPendingProperty = "tarvoScreenshotPending";

// A visible widget with the property `tarvoBusy` set stands for work under way: a page loading,
// a spinner turning. The picture waits for it to end.
bool somethingBusy() {
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->isVisible() && w->property("tarvoBusy").toBool())
            return true;
    }
    return false;
}

// The visible widget named `objectName`, when one is on screen.
bool shown(const QString& objectName) {
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->isVisible() && w->objectName() == objectName)
            return true;
    }
    return false;
}

QImage grabWindow(QWidget* window) {
    // The screen grab includes natively rendered children (the web engine); the widget grab is
    // the fallback where the platform cannot read the screen back.
    QPixmap shot;
    if (QScreen* screen = window->screen())
        shot = screen->grabWindow(window->winId());
    if (shot.isNull() || shot.size().isEmpty())
        shot = window->grab();
    return shot.toImage().convertToFormat(QImage::Format_RGB32);
}

QMenu* menuNamed(const QString& name) {
    for (QWidget* w : QApplication::allWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->objectName() == name)
            return menu;
    }
    return nullptr;
}

// Pops up the menus named "menu/submenu" (once the menu is made) and grabs them from the screen;
// a null picture until they are up.
QImage grabMenus(const QString& names) {
    QMenu* top = menuNamed(names.section(u'/', 0, 0));
    if (!top)
        return {};
    if (!top->isVisible())
        top->popup(QPoint(24, 24));
    QRect area = top->geometry();
    if (const QString subName = names.section(u'/', 1, 1); !subName.isEmpty()) {
        for (QAction* action : top->actions()) {
            QMenu* sub = action->menu();
            if (!sub || sub->objectName() != subName)
                continue;
            top->setActiveAction(action);
            if (!sub->isVisible())
                sub->popup(top->mapToGlobal(top->actionGeometry(action).topRight()));
            area |= sub->geometry();
        }
    }
    QScreen* screen = top->screen();
    if (!screen || !top->isVisible())
        return {};
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

int changedPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return a.width() * a.height();
    int changed = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            changed += ra[x] != rb[x] ? 1 : 0;
    }
    return changed;
}

void save(const QImage& shot, const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!shot.save(path, "PNG")) {
        qCritical("tarvo: could not save the screenshot to %s", qPrintable(path));
        QApplication::exit(2);
        return;
    }
    std::printf("%s\n", qPrintable(QFileInfo(path).absoluteFilePath()));
    std::fflush(stdout);
    QApplication::quit();
}

void typeIntoFocus(QWidget* window, const QString& text) {
    // Without a window manager the window is never active and nothing has the focus; the one
    // field on screen is then the one meant.
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!field) {
        QList<QLineEdit*> shown;
        for (QLineEdit* candidate : window->findChildren<QLineEdit*>()) {
            if (candidate->isVisible() && candidate->isEnabled() && !candidate->isReadOnly())
                shown << candidate;
        }
        field = shown.size() == 1 ? shown.first() : nullptr;
    }
    if (field)
        field->insert(text);
    else
        qWarning("tarvo: no field to type into");
}

} // namespace

namespace {

// Clicks, triggers or selects what `name` names, if it is on screen; false when it is not yet.
bool clickNamed(const QString& name) {
    const QString outer = name.section(u'/', 0, 0);
    const QString key = name.section(u'/', 1);
    for (QWidget* w : QApplication::allWidgets()) {
        auto* button = qobject_cast<QAbstractButton*>(w);
        if (button && button->objectName() == name && button->isVisible()) {
            button->click();
            return true;
        }
        // "list/key": the row whose data is `key` in the visible list named `list`.
        auto* list = qobject_cast<QAbstractItemView*>(w);
        if (list && !key.isEmpty() && list->objectName() == outer && list->isVisible() &&
            list->model()) {
            const QModelIndexList rows = list->model()->match(
                list->model()->index(0, 0), Qt::UserRole, key, 1, Qt::MatchExactly);
            if (!rows.isEmpty()) {
                list->setCurrentIndex(rows.first());
                return true;
            }
        }
        // "menu/key": the item whose data is `key` in the menu named `menu`, which builds
        // its items when it is about to show.
        auto* menu = qobject_cast<QMenu*>(w);
        // A menu of a menu bar on screen: the screen it belongs to is up.
        if (menu && menu->parentWidget() && menu->parentWidget()->isVisible()) {
            for (QAction* action : menu->actions()) {
                if (action->objectName() == name && action->isEnabled()) {
                    action->trigger();
                    return true;
                }
            }
        }
        if (menu && !key.isEmpty() && menu->objectName() == outer) {
            QMetaObject::invokeMethod(menu, "aboutToShow");
            for (QAction* action : menu->actions()) {
                if (action->data().toString() == key) {
                    action->trigger();
                    return true;
                }
            }
        }
    }
    return false;
}

} // namespace

void clickWhenShown(QWidget* window, const QStringList& names, const QString& text) {
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    window->setProperty(kPendingProperty, true);
    auto* poll = new QTimer(window);
    poll->setInterval(100);
    const auto done = [poll, window, text] {
        poll->stop();
        if (text.isEmpty()) {
            window->setProperty(kPendingProperty, false);
            return;
        }
        QTimer::singleShot(300, window, [window, text] {
            typeIntoFocus(window, text);
            window->setProperty(kPendingProperty, false);
        });
    };
    auto left = std::make_shared<QStringList>(names);
    QObject::connect(poll, &QTimer::timeout, window, [clock, left, done] {
        // One click a tick: what a click opens is up by the next.
        if (!left->isEmpty() && clickNamed(left->first())) {
            left->removeFirst();
            clock->restart();
        }
        if (left->isEmpty()) {
            done();
            return;
        }
        if (clock->elapsed() > 15000) {
            qWarning("tarvo: no button %s to click", qPrintable(left->first()));
            done();
        }
    });
    poll->start();
}

void saveScreenshotLater(QWidget* window, const QString& path, int settleMs, const QString& waitFor,
                         const QString& menus) {
    // After the settle time, wait until the named widget is on screen, the click asked for was
    // made, nothing says it is busy and the picture stands still, at most 30 s; then save it.
    QTimer::singleShot(settleMs, window, [window, path, waitFor, menus] {
        const auto grab = [window, menus] {
            return menus.isEmpty() ? grabWindow(window) : grabMenus(menus);
        };
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        auto last = std::make_shared<QImage>(grab());
        auto stillPolls = std::make_shared<int>(0);
        auto* poll = new QTimer(window);
        poll->setInterval(kPollMs);
        QObject::connect(poll, &QTimer::timeout, window,
                         [window, grab, path, waitFor, poll, clock, last, stillPolls] {
                             QImage now = grab();
                             const bool ready =
                                 !now.isNull() && (waitFor.isEmpty() || shown(waitFor)) &&
                                 !window->property(kPendingProperty).toBool() && !somethingBusy();
                             const bool still = changedPixels(*last, now) <= kStillPixels;
                             *stillPolls = ready && still ? *stillPolls + 1 : 0;
                             *last = now;
                             const bool settled = *stillPolls >= kStillPolls;
                             if (!settled && clock->elapsed() < kLimitMs)
                                 return;
                             if (!settled) {
                                 qWarning("tarvo: the window did not settle in %d s (%s); saving "
                                          "it as it is",
                                          kLimitMs / 1000,
                                          !ready ? (waitFor.isEmpty() || shown(waitFor)
                                                        ? "still busy"
                                                        : "nothing named as asked")
                                                 : "still moving");
                             }
                             poll->stop();
                             save(now, path);
                         });
        poll->start();
    });
}

} // namespace tarvo::host
