/*
 * Builds the widget around a home screen: a title bar with brand, mode badge and buttons above the
 * body it is given. Palette, badge and buttons are read from the context and configuration once,
 * at build time, while the More menu is filled again at each opening. Clicks go straight to the
 * controller or the presenter, and the frame keeps no state of its own. Both are captured as raw
 * pointers, so they must stay alive as long as the menu can be used.
 */
#include "config/tarvo_config.h"
#include "home/home_controller.h"
#include "home/home_presenter.h"
#include "home/home_screens.h"
#include "home/workspace_opener.h"
#include "theme/daypart_controller.h"
#include "theme/tarvo_brand_title.h"
#include "theme/tarvo_text_style.h"
#include "ui/help/about_dialog.h"
#include "ui/tarvo_icon.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvo {

namespace {

// The button shows only an icon, so the tooltip doubles as its accessible name; without that a
// screen reader would have no text to read. The id becomes the object name, by which the widget
// can be found whatever the language.
QToolButton* iconButton(QWidget* parent, TarvoIconKind icon, const QColor& ink,
                        const QString& tooltip, const QString& id) {
    auto* b = new QToolButton(parent);
    b->setObjectName(id);
    b->setIcon(tarvoIcon(icon, ink));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    b->setAutoRaise(true);
    // A tool button takes focus only by Tab by default; this lets a click focus it too.
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

} // namespace

// The frame is returned without a parent, so the caller must give it one or delete it. The body is
// reparented to the frame by the layout and is destroyed with it.
QWidget* buildHomeFrame(const HomeScreenContext& context, QWidget* body) {
    HomeController* controller = context.controller;
    HomePresenter* presenter = context.presenter;
    const TarvoPalette& palette = tarvoPalette(context.daypart);
    auto* frame = new QWidget;
    frame->setObjectName(QStringLiteral("tarvo.home.frame"));
    // A plain child widget does not paint its own background; without this the canvas colour set
    // below would not show.
    frame->setAutoFillBackground(true);
    QPalette framePalette = frame->palette();
    framePalette.setColor(QPalette::Window, color(palette.canvas));
    frame->setPalette(framePalette);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(frame);
    bar->setObjectName(QStringLiteral("tarvo.home.titlebar"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(18, 10, 12, 10);
    barLayout->setSpacing(6);
    barLayout->addWidget(new TarvoBrandTitle(QString(), context.daypart, bar));
    barLayout->addStretch(1);

    // No badge until the device has been probed. A later mode change shows here only when the
    // frame is built again.
    if (controller->capabilities()) {
        const bool dev = TarvoConfig::isDeveloperMode();
        auto* badge = new QLabel(dev ? QCoreApplication::translate("tarvo::HomeFrame", "DEV")
                                     : QCoreApplication::translate("tarvo::HomeFrame", "PROD"),
                                 bar);
        badge->setObjectName(QStringLiteral("tarvo.home.mode_badge"));
        badge->setToolTip(dev ? QCoreApplication::translate("tarvo::HomeFrame", "Developer mode")
                              : QCoreApplication::translate("tarvo::HomeFrame", "Production"));
        badge->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 11px; "
                                            "letter-spacing: 1px; padding: 0 8px;")
                                 .arg(color(dev ? palette.accent : palette.inkMuted).name()));
        barLayout->addWidget(badge);
    }
    const QColor ink = color(palette.ink);
    auto* spaces = iconButton(bar, TarvoIconKind::workspaces, ink,
                              QCoreApplication::translate("tarvo::HomeFrame", "Choose workspace"),
                              QStringLiteral("tarvo.home.spaces"));
    // The controller is the connection's context, so the connection ends with it and the captured
    // pointer is not used afterwards.
    QObject::connect(spaces, &QToolButton::clicked, controller,
                     [controller] { controller->workspaces().openPicker(); });
    barLayout->addWidget(spaces);
    auto* settings = iconButton(bar, TarvoIconKind::settings, ink, QObject::tr("Settings"),
                                QStringLiteral("tarvo.home.settings"));
    // Replaces only the tooltip: the accessible name stays "Settings", without the shortcut.
    settings->setToolTip(QObject::tr("Settings (Ctrl+,)"));
    QObject::connect(settings, &QToolButton::clicked, controller,
                     [presenter] { presenter->pushSettings({}); });
    barLayout->addWidget(settings);

    auto* more = iconButton(bar, TarvoIconKind::moreVertical, ink,
                            QCoreApplication::translate("tarvo::HomeFrame", "More"),
                            QStringLiteral("tarvo.home.more"));
    // The menu opens on press, so the button needs no clicked handler.
    more->setPopupMode(QToolButton::InstantPopup);
    // Parented to the button because setMenu() does not take ownership.
    auto* menu = new QMenu(more);
    menu->setObjectName(QStringLiteral("tarvo.home.more_menu"));
    // Built each time it opens, so the developer switch reads the current mode.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, controller, presenter] {
        // Deletes the actions of the last opening along with their connections; without it each
        // opening would add a second set of entries.
        menu->clear();
        // The key is stored as the action's data, so an entry can be identified without its
        // translated text.
        const auto add = [menu](const QString& text, const QString& key, auto action) {
            QAction* a = menu->addAction(text, action);
            a->setData(key);
            return a;
        };
        add(QCoreApplication::translate("tarvo::HomeFrame", "Switch workspace"),
            QStringLiteral("spaces"), [controller] { controller->workspaces().openPicker(); });
        if (controller->capabilities())
            add(QCoreApplication::translate("tarvo::HomeFrame", "Hermes Desktop"),
                QStringLiteral("hermes"), [controller] { controller->openHermes(); });
        add(QCoreApplication::translate("tarvo::HomeFrame", "Advanced · native tools"),
            QStringLiteral("hub"), [controller] { controller->openNativeHub(); });
        add(QCoreApplication::translate("tarvo::HomeFrame", "Copy workspace URL"),
            QStringLiteral("copy"), [controller] { controller->copyWorkspaceUrl(); });
        const QString platformHost = QUrl(TarvoConfig::baseUrl()).host();
        add(QCoreApplication::translate("tarvo::HomeFrame", "Open %1 in browser").arg(platformHost),
            QStringLiteral("browser"),
            [controller] { controller->openExternal(TarvoConfig::entryUri()); });
        if (controller->capabilities()) {
            // The label names the mode a click switches to, not the current one: in developer mode
            // it offers production.
            add(TarvoConfig::isDeveloperMode()
                    ? QCoreApplication::translate("tarvo::HomeFrame", "Use production (%1)")
                          .arg(TarvoConfig::productionApexHost())
                    : QCoreApplication::translate("tarvo::HomeFrame", "Developer mode (%1)")
                          .arg(TarvoConfig::localDevDomain()),
                QStringLiteral("developer"), [controller] { controller->toggleDeveloperMode(); });
        }
        // What the workspace's TARVO and Help menus hold, for a window without a workspace.
        menu->addSeparator();
        add(QObject::tr("Settings…"), QStringLiteral("settings"),
            [presenter] { presenter->pushSettings({}); });
        add(QObject::tr("Keyboard Shortcuts"), QStringLiteral("shortcuts"),
            [presenter] { presenter->showShortcuts(); });
        add(QObject::tr("About TARVO"), QStringLiteral("about"), [menu] {
            // The menu's parent is the button, so window() gives the top-level window that holds
            // the frame, and the dialog is placed over it.
            QWidget* window = menu->parentWidget() ? menu->parentWidget()->window() : nullptr;
            auto* about = new AboutDialog(TarvoConfig::versionWithBuild(), window);
            // open() returns at once, so the dialog must live on the heap; this attribute frees it
            // when the user closes it.
            about->setAttribute(Qt::WA_DeleteOnClose);
            about->open();
        });
    });
    more->setMenu(menu);
    barLayout->addWidget(more);
    layout->addWidget(bar);
    // The stretch of 1 gives the body all the height the bar does not need.
    layout->addWidget(body, 1);
    return frame;
}

} // namespace tarvo
