#include "shell_error_pane.h"

#include "theme/daypart_controller.h"
#include "theme/tarvo_mark.h"
#include "theme/tarvo_text_style.h"
#include "theme/tarvo_theme.h"
#include "ui/workspace/load_error_text.h"
#include "ui/workspace/shell_sign_in_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo {

ShellErrorPane::ShellErrorPane(Actions actions, DaypartController* daypart, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("tarvo.shell.errorPane"));
    // The page area behind is near-black in every day part; the pane brings the day part's own
    // canvas, so its ink is readable.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#tarvo\\.shell\\.errorPane { background: %1; }")
                      .arg(cssColor(color(tarvoPalette(daypart).canvas))));
    // A centred column no wider than 520: centred by stretches, so its wrapped texts are
    // measured at the width they get.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addStretch(1);
    auto* row = new QHBoxLayout;
    auto* column = new QWidget(this);
    column->setMaximumWidth(520);
    row->addStretch(1);
    row->addWidget(column, 10);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new TarvoMark(44, daypart, column), 0, Qt::AlignHCenter);
    const auto addLabel = [&](const char* name, TarvoTextRole role) {
        auto* label = new QLabel(column);
        label->setObjectName(QLatin1String(name));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignHCenter);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        setTextRole(label, role);
        layout->addWidget(label);
        return label;
    };
    title_ = addLabel("tarvo.shell.errorTitle", TarvoTextRole::titleLarge);
    description_ = addLabel("tarvo.shell.errorDescription", TarvoTextRole::bodyLarge);
    detail_ = addLabel("tarvo.shell.errorDetail", TarvoTextRole::bodySmall);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    const auto addButton = [&](const QString& text, const char* name, TarvoButtonKind kind,
                               std::function<void()> action) {
        auto* button = new QPushButton(text, column);
        button->setObjectName(QLatin1String(name));
        setButtonKind(button, kind);
        connect(button, &QPushButton::clicked, this, [action] {
            if (action)
                action();
        });
        buttons->addWidget(button);
        return button;
    };
    retry_ = addButton(QStringLiteral("Retry"), "tarvo.shell.retry", TarvoButtonKind::filled,
                       std::move(actions.onRetry));
    signIn_ = addButton(QStringLiteral("Sign in with Google"), "tarvo.shell.paneSignIn",
                        TarvoButtonKind::outlined, std::move(actions.onSignIn));
    openExternal_ = addButton(QStringLiteral("Open in browser"), "tarvo.shell.openExternal",
                              TarvoButtonKind::text, std::move(actions.onOpenExternal));
    retry_->setDefault(true);
    buttons->addStretch(1);
    layout->addSpacing(4);
    layout->addLayout(buttons);
}

void ShellErrorPane::setMode(Mode mode) {
    // The shell refreshes at every page event; restyling the button only on a change of mode.
    if (mode == mode_)
        return;
    mode_ = mode;
    const bool signedOut = mode == Mode::signedOut;
    retry_->setVisible(!signedOut);
    detail_->setVisible(!signedOut);
    setButtonKind(signIn_, signedOut ? TarvoButtonKind::filled : TarvoButtonKind::outlined);
    (signedOut ? signIn_ : retry_)->setDefault(true);
}

void ShellErrorPane::showLoadError(const QString& host, const QString& engineError) {
    setMode(Mode::loadError);
    const shell::LoadErrorText text = shell::describeLoadError(host, engineError);
    title_->setText(QStringLiteral("Could not load this space"));
    description_->setText(text.sentence + u'.');
    detail_->setText(text.code);
    detail_->setVisible(!text.code.isEmpty());
    signIn_->setText(QStringLiteral("Sign in with Google"));
}

void ShellErrorPane::showSignedOut(const QString& host, bool waitingForBrowser) {
    setMode(Mode::signedOut);
    const QString where = host.trimmed().isEmpty() ? QStringLiteral("The workspace") : host;
    title_->setText(QStringLiteral("You are signed out of this space"));
    description_->setText(waitingForBrowser
                              ? shell::kWaitingForBrowser
                              : where + QStringLiteral(" asks you to sign in again. Sign in once, "
                                                       "then stay in the app."));
    detail_->clear();
    signIn_->setText(waitingForBrowser ? shell::kOpenBrowserAgain : QStringLiteral("Sign in"));
}

QString ShellErrorPane::title() const {
    return title_->text();
}

QString ShellErrorPane::description() const {
    return description_->text();
}

QString ShellErrorPane::detail() const {
    return detail_->text();
}

} // namespace tarvo
