/*
 * Saves a window's normal rectangle, maximised flag and screen name under three preference keys,
 * and works out where that rectangle belongs on the screens now present. Loading depends on the
 * geometry text alone: unless it parses, there is no placement, while the other two values have
 * defaults. Placing first picks one screen, then limits the size to it, then moves the result
 * inside, and works from its arguments alone.
 */
#include "window_placement.h"

#include "platform/preferences/preference_store.h"

#include <QStringList>

namespace tarvo::host {

namespace {

const QString kGeometry = QStringLiteral("tarvo.window.geometry");
const QString kMaximized = QStringLiteral("tarvo.window.maximized");
const QString kScreen = QStringLiteral("tarvo.window.screen");

// Takes "x,y,width,height" as save writes it. "10,20,800,600" gives a rectangle; "10,20,800" or a
// zero width gives none. Negative x and y pass, since a screen may lie left of or above the
// primary one.
std::optional<QRect> parseRect(const QString& text) {
    const QStringList parts = text.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const QRect rect(values[0], values[1], values[2], values[3]);
    if (rect.width() <= 0 || rect.height() <= 0)
        return std::nullopt;
    return rect;
}

// Widened before multiplying, so a large area cannot overflow int.
qint64 overlap(const QRect& a, const QRect& b) {
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

} // namespace

std::optional<WindowPlacement> WindowPlacement::load(const platform::PreferenceStore& store) {
    const std::optional<QRect> rect = parseRect(store.getString(kGeometry).value_or(QString()));
    if (!rect)
        return std::nullopt;
    WindowPlacement placement;
    placement.normal = *rect;
    placement.maximized = store.getBool(kMaximized).value_or(false);
    placement.screen = store.getString(kScreen).value_or(QString());
    return placement;
}

bool WindowPlacement::save(platform::PreferenceStore& store) const {
    const QString rect = QStringLiteral("%1,%2,%3,%4")
                             .arg(normal.x())
                             .arg(normal.y())
                             .arg(normal.width())
                             .arg(normal.height());
    return store.setString(kGeometry, rect) && store.setBool(kMaximized, maximized) &&
           store.setString(kScreen, screen);
}

QRect placeOnScreens(const WindowPlacement& saved, const QList<ScreenArea>& screens, QSize minimum,
                     QMargins frame) {
    if (screens.isEmpty())
        return saved.normal;
    const ScreenArea* target = nullptr;
    for (const ScreenArea& screen : screens) {
        if (!saved.screen.isEmpty() && screen.name == saved.screen)
            target = &screen;
    }
    if (!target) {
        // Starting at zero with a strict comparison leaves out screens that share nothing with the
        // rectangle, and a tie goes to the earlier screen.
        qint64 best = 0;
        for (const ScreenArea& screen : screens) {
            const qint64 area = overlap(screen.available, saved.normal);
            if (area > best) {
                best = area;
                target = &screen;
            }
        }
    }
    if (!target)
        target = &screens.first();

    const QRect area = target->available.marginsRemoved(frame);
    QRect rect = saved.normal;
    // The minimum is applied last and so wins over the screen: a width of 1500 on a 1280 area
    // becomes 1280, but 1300 if the minimum is 1300.
    rect.setWidth(qMax(minimum.width(), qMin(rect.width(), area.width())));
    rect.setHeight(qMax(minimum.height(), qMin(rect.height(), area.height())));
    if (!area.intersects(saved.normal)) {
        // Off this screen altogether (it moved, or the window was on one that is gone).
        rect.moveCenter(area.center());
    }
    // Fully on the screen, and a screen smaller than the window keeps its top-left corner (and
    // so the title bar) reachable.
    rect.moveLeft(qMin(rect.left(), area.right() + 1 - rect.width()));
    rect.moveTop(qMin(rect.top(), area.bottom() + 1 - rect.height()));
    // Left and top come last so they win: 1300 wide on an area from 0 to 1279 is first moved to
    // -20, then back to 0.
    rect.moveLeft(qMax(rect.left(), area.left()));
    rect.moveTop(qMax(rect.top(), area.top()));
    return rect;
}

} // namespace tarvo::host
