#include "shell_sign_in_banner.h"

#include "theme/daypart_controller.h"
#include "theme/tarvo_palette.h"
#include "theme/tarvo_text_style.h"
#include "theme/tarvo_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tarvo {

ShellSignInBanner::ShellSignInBanner(std::function<void()> onSignIn, DaypartController* daypart,
                                     QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("tarvo.shell.signInBanner"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#tarvo\\.shell\\.signInBanner { background: %1; }")
                      .arg(cssColor(color(tarvoPalette(daypart).surfaceRaised))));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 12, 8);
    auto* text = new QLabel(
        QStringLiteral("Workspace session is not in this window yet. Sign in once, then stay in "
                       "the app."),
        this);
    text->setWordWrap(true);
    setTextRole(text, TarvoTextRole::bodyMedium);
    layout->addWidget(text, 1);
    auto* button = new QPushButton(QStringLiteral("Sign in"), this);
    button->setObjectName(QStringLiteral("tarvo.shell.signIn"));
    setButtonKind(button, TarvoButtonKind::filled);
    connect(button, &QPushButton::clicked, this, [onSignIn] {
        if (onSignIn)
            onSignIn();
    });
    layout->addWidget(button);
}

} // namespace tarvo
