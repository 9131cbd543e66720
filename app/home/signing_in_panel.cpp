/*
 * Builds the page that waits for a browser sign-in to finish: a headline, instructions, two
 * buttons and, if the controller has one, a status line. The widgets are stacked in one content
 * widget, which is then wrapped in the auth shell together with the version line. Both buttons go
 * through the controller's sign-in flow at click time, so the panel keeps no sign-in state. Texts
 * and status are read once while building, and nothing here refreshes them later.
 */
#include "home/home_controller.h"
#include "home/home_screens.h"
#include "home/sign_in_flow.h"
#include "theme/daypart_controller.h"
#include "theme/tarvo_text_style.h"
#include "theme/tarvo_theme.h"
#include "ui/onboarding/tarvo_auth_shell.h"
#include "ui/tarvo_icon.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo {

QWidget* buildSigningInPanel(const HomeScreenContext& context) {
    HomeController* controller = context.controller;
    const TarvoPalette& palette = tarvoPalette(context.daypart);
    auto* content = new QWidget;
    QVBoxLayout* layout =
        authPanelColumn(content, QStringLiteral("tarvo.home.signing_in"), context.daypart);
    auto* headline = new QLabel(QObject::tr("Finish signing in in your browser"), content);
    headline->setObjectName(QStringLiteral("tarvo.home.signing_in.title"));
    headline->setAlignment(Qt::AlignCenter);
    headline->setWordWrap(true);
    setTextRole(headline, TarvoTextRole::headlineSmall);
    layout->addWidget(headline);
    auto* text = new QLabel(QObject::tr("Sign in with your Google Workspace account in the "
                                        "browser window TARVO opened. You come back here "
                                        "when it is done."),
                            content);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    setTextRole(text, TarvoTextRole::bodyMedium);
    layout->addWidget(text);
    layout->addSpacing(6);

    auto* again = new QPushButton(tarvoIcon(TarvoIconKind::signIn, color(palette.canvas)),
                                  QObject::tr("Open the browser again"), content);
    again->setObjectName(QStringLiteral("tarvo.home.signing_in.reopen"));
    again->setDefault(true);
    setButtonKind(again, TarvoButtonKind::filled);
    // Passing the controller as context object ends the connection when the controller is
    // destroyed, so the raw pointer in the lambda is not used after that.
    QObject::connect(again, &QPushButton::clicked, controller,
                     [controller] { controller->signIn().reopenBrowser(); });
    layout->addWidget(again);

    auto* cancel = new QPushButton(QObject::tr("Cancel"), content);
    cancel->setObjectName(QStringLiteral("tarvo.home.signing_in.cancel"));
    setButtonKind(cancel, TarvoButtonKind::outlined);
    QObject::connect(cancel, &QPushButton::clicked, controller,
                     [controller] { controller->signIn().cancel(); });
    layout->addWidget(cancel);

    // Null means there is no status; adding nothing then keeps an empty label and its extra gap
    // out of the column.
    if (QLabel* status = buildHomeStatusLine(*controller, context.daypart, content)) {
        status->setAlignment(Qt::AlignCenter);
        layout->addWidget(status);
    }
    return new TarvoAuthShell(content, homeVersionLine(*controller), context.daypart);
}

} // namespace tarvo
