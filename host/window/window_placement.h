#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

namespace tarvo::platform {
class PreferenceStore;
}

namespace tarvo::host {

// Where the window was when it last closed: its normal (unmaximised) geometry, whether it was
// maximised, and the name of its screen.
struct WindowPlacement {
    QRect normal;
    bool maximized = false;
    QString screen;

    // None when nothing usable was saved.
    static std::optional<WindowPlacement> load(const platform::PreferenceStore& store);
    bool save(platform::PreferenceStore& store) const;
};

// One screen as the window sees it: its name and the part of it windows may use.
struct ScreenArea {
    QString name;
    QRect available;
};

// Where `saved` goes among the screens present (the primary one first): on its own screen when
// that is still there, else on the screen holding most of it, else on the primary one. The
// rectangle is shrunk to the screen (never below `minimum`) and moved fully onto it, with room
// for the window manager's `frame` around it (the title bar above all).
QRect placeOnScreens(const WindowPlacement& saved, const QList<ScreenArea>& screens, QSize minimum,
                     QMargins frame = {});

} // namespace tarvo::host
