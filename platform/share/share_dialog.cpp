/*
 * Shows a modal dialog that offers one piece of content, a link or a text, for copying or for
 * sending by e-mail. The constructor fixes that content once, and both actions use the same
 * string, so what is shown is what gets shared. Each action records the choice and accepts the
 * dialog when it succeeds; on failure it shows an error and leaves the dialog open for another
 * try.
 */
#include "share_dialog.h"

#include "platform/launcher/url_launcher.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo::platform {

// The link wins when the request has both a link and a text; the text is then not used. Full
// encoding makes the link plain ASCII, with a space in its path as "%20", so it survives pasting.
// The launcher is kept by reference and must outlive the dialog.
ShareDialog::ShareDialog(const ShareRequest& request, UrlLauncher& launcher, QWidget* parent)
    : QDialog(parent)
    , subject_(request.subject)
    , shared_(request.uri.isEmpty() ? request.text : request.uri.toString(QUrl::FullyEncoded))
    , launcher_(launcher) {
    const bool isLink = !request.uri.isEmpty();
    setObjectName(QStringLiteral("tarvo.share"));
    setWindowTitle(request.subject.isEmpty() ? tr("Share") : request.subject);
    setModal(true);
    setMinimumWidth(420);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);

    auto* heading = new QLabel(request.subject.isEmpty() ? tr("Share") : request.subject, this);
    QFont headingFont = heading->font();
    // Scales from the user's own font size: 12 points become 15.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.25);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setWordWrap(true);
    layout->addWidget(heading);

    if (isLink) {
        // A line edit keeps a long link on one line and lets the user select part of it.
        auto* link = new QLineEdit(shared_, this);
        link->setObjectName(QStringLiteral("tarvo.share.link"));
        link->setReadOnly(true);
        // Shows the start of a long link, with the host, rather than its end.
        link->setCursorPosition(0);
        link->setAccessibleName(tr("Link"));
        // Keeps the field out of the Tab order, so keyboard focus stays among the buttons.
        link->setFocusPolicy(Qt::ClickFocus);
        layout->addWidget(link);
    } else {
        auto* text = new QLabel(shared_, this);
        text->setObjectName(QStringLiteral("tarvo.share.text"));
        text->setWordWrap(true);
        // Without this the label guesses the format, and shared text containing tags would be
        // rendered as markup instead of shown literally.
        text->setTextFormat(Qt::PlainText);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(text);
    }

    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("tarvo.share.error"));
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: #d9534f;"));
    error_->hide();
    layout->addWidget(error_);

    auto* buttons = new QDialogButtonBox(this);
    // The roles affect placement; the box's own accepted signal is not connected. The dialog
    // closes through the click handlers connected below, which lets a failed action keep it open.
    copy_ = buttons->addButton(isLink ? tr("Copy link") : tr("Copy text"),
                               QDialogButtonBox::AcceptRole);
    email_ = buttons->addButton(tr("Send by e-mail"), QDialogButtonBox::ActionRole);
    cancel_ = buttons->addButton(QDialogButtonBox::Cancel);
    cancel_->setText(tr("Cancel"));
    copy_->setObjectName(QStringLiteral("tarvo.share.copy"));
    email_->setObjectName(QStringLiteral("tarvo.share.email"));
    cancel_->setObjectName(QStringLiteral("tarvo.share.cancel"));
    // Enter copies: the quickest way to pass a link on, and harmless if pressed by mistake.
    copy_->setDefault(true);
    copy_->setAutoDefault(true);
    email_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    copy_->setFocus();
    layout->addSpacing(4);
    layout->addWidget(buttons);

    // With nothing to share, Cancel is the one button left enabled.
    if (shared_.isEmpty()) {
        copy_->setEnabled(false);
        email_->setEnabled(false);
    }

    connect(copy_, &QPushButton::clicked, this, &ShareDialog::copyToClipboard);
    connect(email_, &QPushButton::clicked, this, &ShareDialog::sendByEmail);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void ShareDialog::copyToClipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        error_->setText(tr("Could not reach the clipboard."));
        error_->show();
        return;
    }
    clipboard->setText(shared_);
    // Set before accept(), which emits the dialog's closing signals: a slot connected to them can
    // already read the choice.
    choice_ = Choice::Copied;
    accept();
}

void ShareDialog::sendByEmail() {
    if (!launcher_.launch(mailtoUrl(subject_, shared_))) {
        // Keep the dialog open: the user can still copy the link instead.
        error_->setText(tr("Could not open an e-mail app. Copy the link instead."));
        error_->show();
        copy_->setFocus();
        return;
    }
    choice_ = Choice::Emailed;
    accept();
}

// Subject and body are encoded separately, before they are joined: "A & B" becomes "A%20%26%20B".
// A raw "&" would end the field and start a new one. The result is parsed as already encoded text,
// so the percent signs are not encoded a second time.
QUrl ShareDialog::mailtoUrl(const QString& subject, const QString& body) {
    const QByteArray encoded = "mailto:?subject=" + QUrl::toPercentEncoding(subject) +
                               "&body=" + QUrl::toPercentEncoding(body);
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

} // namespace tarvo::platform
