/*
 * Builds a centred column with the app's mark, four texts and four buttons, and switches it
 * between a load error, a signed-out notice and a crash notice. Each show method first calls
 * setMode, which decides what is visible and which button is the default, and then writes its own
 * texts over that. The widgets are made once in the constructor and only hidden, restyled or
 * reworded afterwards. setRetryStatus updates the retry line separately, so a countdown need not
 * rewrite the error above it.
 */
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

// The buttons start out as loadError needs them: Retry shown and default, Reload and the retry
// line hidden, Sign in outlined. mode_ starts as loadError too, so a first showLoadError returns
// early from setMode and relies on this match.
ShellErrorPane::ShellErrorPane(Actions actions, DaypartController* daypart, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("tarvo.shell.errorPane"));
    // The page area behind is near-black in every day part; the pane brings the day part's own
    // canvas, so its ink is readable.
    setAttribute(Qt::WA_StyledBackground);
    // The dots of the object name are escaped because a bare dot starts a class selector in a
    // style sheet; the id also keeps the background rule off the child widgets.
    setStyleSheet(QStringLiteral("#tarvo\\.shell\\.errorPane { background: %1; }")
                      .arg(cssColor(color(tarvoPalette(daypart).canvas))));
    // A centred column no wider than 520: centred by stretches, so its wrapped texts are
    // measured at the width they get.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addStretch(1);
    auto* row = new QHBoxLayout;
    auto* column = new QWidget(this);
    // The column asks for ten of twelve parts but stops at 520: a pane 1000 wide leaves 952 inside
    // the margins, ten twelfths of that is about 793, so the cap holds and the stretches share the
    // rest.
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
        // Plain text, so that wording built from the host and the engine's error is shown
        // literally and not parsed as markup.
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
    retryStatus_ = addLabel("tarvo.shell.retryStatus", TarvoTextRole::bodyMedium);
    retryStatus_->hide();

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    // The callback is kept by value in the click handler, and an action the caller left empty
    // makes a button that does nothing.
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
    retry_ = addButton(tr("Retry"), "tarvo.shell.retry", TarvoButtonKind::filled,
                       std::move(actions.onRetry));
    reload_ = addButton(tr("Reload"), "tarvo.shell.reload", TarvoButtonKind::filled,
                        std::move(actions.onReload));
    reload_->hide();
    signIn_ = addButton(tr("Sign in with Google"), "tarvo.shell.paneSignIn",
                        TarvoButtonKind::outlined, std::move(actions.onSignIn));
    openExternal_ = addButton(tr("Open in browser"), "tarvo.shell.openExternal",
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
    const bool crashed = mode == Mode::crashed;
    retry_->setVisible(mode == Mode::loadError);
    reload_->setVisible(crashed);
    signIn_->setVisible(!crashed);
    detail_->setVisible(!signedOut);
    // The retry line belongs to a load error only, so a default status replaces it in the other
    // modes.
    if (mode != Mode::loadError)
        setRetryStatus({});
    setButtonKind(signIn_, signedOut ? TarvoButtonKind::filled : TarvoButtonKind::outlined);
    (signedOut ? signIn_ : crashed ? reload_ : retry_)->setDefault(true);
}

void ShellErrorPane::showLoadError(const QString& host, const QString& engineError) {
    setMode(Mode::loadError);
    const shell::LoadErrorText text = shell::describeLoadError(host, engineError);
    title_->setText(tr("Could not load this space"));
    description_->setText(text.sentence + u'.');
    detail_->setText(text.code);
    // setMode returns early on a second load error in a row, so visibility is set each time here:
    // an error without a code hides the line, and the next one with a code shows it again.
    detail_->setVisible(!text.code.isEmpty());
    signIn_->setText(tr("Sign in with Google"));
}

void ShellErrorPane::showSignedOut(const QString& host, bool waitingForBrowser) {
    setMode(Mode::signedOut);
    const QString where = host.trimmed().isEmpty() ? tr("The workspace") : host;
    title_->setText(tr("You are signed out of this space"));
    description_->setText(
        waitingForBrowser
            ? shell::kWaitingForBrowser
            : tr("%1 asks you to sign in again. Sign in once, then stay in the app.").arg(where));
    // The label is hidden in this mode, but detail() reads its text and would still return the
    // last error's code.
    detail_->clear();
    signIn_->setText(waitingForBrowser ? shell::kOpenBrowserAgain() : tr("Sign in"));
}

void ShellErrorPane::showCrashed(WebView::RendererEnd end, int exitCode) {
    setMode(Mode::crashed);
    title_->setText(tr("The page stopped unexpectedly"));
    description_->setText(
        tr("It stopped again soon after TARVO reloaded it. Reload it when you are ready."));
    detail_->setText(rendererEndText(end, exitCode));
    detail_->show();
}

QString ShellErrorPane::rendererEndText(WebView::RendererEnd end, int exitCode) const {
    switch (end) {
    case WebView::RendererEnd::normal:
        return tr("Its process ended (exit code %1).").arg(exitCode);
    case WebView::RendererEnd::abnormal:
        return tr("Its process ended with an error (exit code %1).").arg(exitCode);
    case WebView::RendererEnd::crashed:
        return tr("Its process crashed (exit code %1).").arg(exitCode);
    case WebView::RendererEnd::killed:
        return tr("Its process was killed (exit code %1).").arg(exitCode);
    }
    // Reached only by a value outside the four named cases; it then reads like a normal end.
    return tr("Its process ended (exit code %1).").arg(exitCode);
}

void ShellErrorPane::setRetryStatus(LoadRetry::Status status) {
    QString text;
    switch (status.kind) {
    case LoadRetry::Status::Kind::inSeconds:
        text = tr("Trying again in %1 s…").arg(status.seconds);
        break;
    case LoadRetry::Status::Kind::whenOnline:
        text = tr("Will try again when the network is back.");
        break;
    case LoadRetry::Status::Kind::none:
        break;
    }
    // isVisibleTo(this) asks whether the line would show if the pane did, so the test also holds
    // while the pane itself is hidden. A second inSeconds with 5 finds the same text and returns
    // without touching the accessible names.
    if (text == retryStatus_->text() && retryStatus_->isVisibleTo(this) == !text.isEmpty())
        return;
    // A status: assistive technology reads the line by its name, and the Retry button carries it
    // too, so it is heard where the focus is.
    retryStatus_->setText(text);
    retryStatus_->setAccessibleName(text);
    retryStatus_->setAccessibleDescription(tr("Status"));
    retryStatus_->setVisible(!text.isEmpty());
    retry_->setAccessibleDescription(text);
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

QString ShellErrorPane::retryStatus() const {
    return retryStatus_->isVisibleTo(this) ? retryStatus_->text() : QString();
}

} // namespace tarvo
