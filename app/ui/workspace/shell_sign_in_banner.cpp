/*
 * Builds a row of wrapping text and a button, and switches the wording of both between a plain
 * sign-in prompt and a browser sign-in under way. The click handler is the same in either state;
 * the callback given at construction decides what a click does.
 */
#include "shell_sign_in_banner.h"

#include "theme/daypart_controller.h"
#include "theme/tarvo_palette.h"
#include "theme/tarvo_text_style.h"
#include "theme/tarvo_theme.h"
#include "ui/workspace/shell_sign_in_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tarvo {

ShellSignInBanner::ShellSignInBanner(std::function<void()> onSignIn, DaypartController* daypart,
                                     QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("tarvo.shell.signInBanner"));
    // A QWidget subclass paints a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // The backslashes escape the dots of the object name, which a selector would otherwise read as
    // class separators.
    setStyleSheet(QStringLiteral("#tarvo\\.shell\\.signInBanner { background: %1; }")
                      .arg(cssColor(color(tarvoPalette(daypart).surfaceRaised))));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 12, 8);
    text_ = new QLabel(this);
    text_->setWordWrap(true);
    setTextRole(text_, TarvoTextRole::bodyMedium);
    layout->addWidget(text_, 1);
    button_ = new QPushButton(this);
    button_->setObjectName(QStringLiteral("tarvo.shell.signIn"));
    setButtonKind(button_, TarvoButtonKind::filled);
    connect(button_, &QPushButton::clicked, this, [onSignIn] {
        if (onSignIn)
            onSignIn();
    });
    layout->addWidget(button_);
    // Comes last because it writes to both the label and the button, and gives them their first
    // texts.
    setWaitingForBrowser(false);
}

void ShellSignInBanner::setWaitingForBrowser(bool waiting) {
    text_->setText(waiting ? shell::kWaitingForBrowser
                           : tr("Workspace session is not in this window yet. Sign "
                                "in once, then stay in the app."));
    button_->setText(waiting ? shell::kOpenBrowserAgain() : tr("Sign in"));
}

QString ShellSignInBanner::text() const {
    return text_->text();
}

QString ShellSignInBanner::buttonText() const {
    return button_->text();
}

} // namespace tarvo
