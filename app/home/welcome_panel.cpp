/*
 * Builds the start page, with its sign-in button and workspace picker button, and the pieces it
 * shares with the signing-in panel: the column under the mark, the status line and the version
 * line. Whether the controller has its capabilities yet decides three things: the wording of the
 * instructions, the developer mode tile and the platform in the version line. All of this is read
 * once while building, so a change in capabilities or status shows only in a newly built panel.
 */
#include "config/tarvo_config.h"
#include "home/home_controller.h"
#include "home/home_screens.h"
#include "home/sign_in_flow.h"
#include "home/workspace_opener.h"
#include "theme/daypart_controller.h"
#include "theme/tarvo_mark.h"
#include "theme/tarvo_text_style.h"
#include "theme/tarvo_theme.h"
#include "theme/tarvo_wordmark.h"
#include "ui/onboarding/tarvo_auth_shell.h"
#include "ui/outside_text.h"
#include "ui/settings/developer_mode_tile.h"
#include "ui/tarvo_icon.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo {

// Before the capabilities arrive the line is the version alone; the platform is appended once it
// is known.
QString homeVersionLine(const HomeController& controller) {
    QString line = QStringLiteral("v") + TarvoConfig::versionWithBuild();
    if (controller.capabilities())
        line += QStringLiteral(" · ") + controller.capabilities()->platform;
    return line;
}

// Returns null when there is no status, so callers must test the result. The label belongs to
// `parent` but is in no layout yet: the caller aligns and places it.
QLabel* buildHomeStatusLine(const HomeController& controller, DaypartController* daypart,
                            QWidget* parent) {
    if (!controller.status())
        return nullptr;
    auto* status = new QLabel(parent);
    status->setObjectName(QStringLiteral("tarvo.home.status"));
    // The status can carry names that come from elsewhere, such as the workspace name
    // WorkspaceOpener puts into it, hence setOutsideText instead of a plain setText.
    setOutsideText(status, *controller.status());
    status->setWordWrap(true);
    // The accent colour is written into the style sheet as a fixed value, so a later change of
    // palette does not reach a label that already exists.
    status->setStyleSheet(
        QStringLiteral("color: %1;").arg(color(tarvoPalette(daypart).accent).name()));
    return status;
}

// Installs the layout on `content`, so the caller must add to the returned layout and not set one
// of its own. The mark is already its first item.
QVBoxLayout* authPanelColumn(QWidget* content, const QString& objectName,
                             DaypartController* daypart) {
    content->setObjectName(objectName);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(new TarvoMark(56, daypart, content), 0, Qt::AlignHCenter);
    return layout;
}

QWidget* buildWelcomePanel(const HomeScreenContext& context) {
    HomeController* controller = context.controller;
    const TarvoPalette& palette = tarvoPalette(context.daypart);
    auto* content = new QWidget;
    QVBoxLayout* layout =
        authPanelColumn(content, QStringLiteral("tarvo.home.welcome"), context.daypart);
    layout->addWidget(new TarvoWordmark(TarvoWordmark::Size::lg, context.daypart, content), 0,
                      Qt::AlignHCenter);
    // A free function has no tr() of its own, so the context is spelled out. Translations are
    // looked up under exactly this name; renaming it would lose them.
    auto* headline = new QLabel(
        QCoreApplication::translate("tarvo::WelcomePanel", "Channels for humans and agents"),
        content);
    headline->setAlignment(Qt::AlignCenter);
    headline->setWordWrap(true);
    setTextRole(headline, TarvoTextRole::headlineSmall);
    layout->addWidget(headline);
    // The browser road is known to be this app's only once the capabilities are in.
    auto* text =
        new QLabel(controller->capabilities()
                       ? QCoreApplication::translate(
                             "tarvo::WelcomePanel", "Sign in with Google Workspace in the browser, "
                                                    "then choose Private or a workspace.")
                       : QCoreApplication::translate("tarvo::WelcomePanel",
                                                     "Sign in with Google Workspace, then choose "
                                                     "Private or an org."),
                   content);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    setTextRole(text, TarvoTextRole::bodyMedium);
    layout->addWidget(text);
    // Adds to the column's own spacing of 14, so the gap between the text and the first button is
    // 14 + 6 = 20.
    layout->addSpacing(6);

    auto* google = new QPushButton(
        tarvoIcon(TarvoIconKind::signIn, color(palette.canvas)),
        QCoreApplication::translate("tarvo::WelcomePanel", "Continue with Google"), content);
    google->setObjectName(QStringLiteral("tarvo.home.continue_google"));
    google->setAccessibleName(
        QCoreApplication::translate("tarvo::WelcomePanel", "Continue with Google"));
    google->setToolTip(
        QCoreApplication::translate("tarvo::WelcomePanel", "Sign in through your browser"));
    google->setDefault(true);
    setButtonKind(google, TarvoButtonKind::filled);
    // The controller is the context object here and for the button below, so neither click handler
    // outlives it.
    QObject::connect(google, &QPushButton::clicked, controller,
                     [controller] { controller->signIn().continueWithGoogle(); });
    layout->addWidget(google);

    auto* choose = new QPushButton(
        tarvoIcon(TarvoIconKind::workspaces, color(palette.ink)),
        QCoreApplication::translate("tarvo::WelcomePanel", "Choose workspace"), content);
    choose->setObjectName(QStringLiteral("tarvo.home.open_workspace"));
    choose->setAccessibleName(
        QCoreApplication::translate("tarvo::WelcomePanel", "Choose workspace"));
    setButtonKind(choose, TarvoButtonKind::outlined);
    // The picker does not need a known account: openPicker passes an email along only when one is
    // saved.
    QObject::connect(choose, &QPushButton::clicked, controller,
                     [controller] { controller->workspaces().openPicker(); });
    layout->addWidget(choose);

    if (QLabel* status = buildHomeStatusLine(*controller, context.daypart, content)) {
        status->setAlignment(Qt::AlignCenter);
        layout->addWidget(status);
    }
    // The tile receives the store itself, and the callback drops the new value and just tells the
    // controller to apply the mode. Unlike the button connections this callback has no context
    // object, so the controller must outlive the tile.
    if (controller->capabilities()) {
        layout->addSpacing(4);
        layout->addWidget(new DeveloperModeTile(
            context.daypart, context.store,
            [controller](bool) { controller->applyDeveloperMode(); }, content));
    }
    return new TarvoAuthShell(content, homeVersionLine(*controller), context.daypart);
}

} // namespace tarvo
