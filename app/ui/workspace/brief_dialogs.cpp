/*
 * Builds the two modal dialogs of a brief: a spinner that Escape and the close button do not
 * dismiss, and a scrollable view for the text that follows. Both functions return right after
 * open() without waiting for the dialog to finish. Both dialogs delete themselves on closing, so a
 * caller that keeps the pointer must not use it after that. The spinner is ended from code through
 * done(), which accept() and reject() also lead to.
 */
#include "brief_dialogs.h"

#include "ui/workspace/shell_spinner.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvo::shell {

namespace {

// Ignores Escape and the window's close button: the brief closes it when the summary is in.
class ProgressDialog : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // QDialog turns Escape into reject(), so the key is accepted here and not passed on.
        if (event->key() == Qt::Key_Escape)
            return event->accept();
        QDialog::keyPressEvent(event);
    }
    // Ignoring the event keeps the window open; it goes through once done() has begun.
    void closeEvent(QCloseEvent* event) override {
        if (!closing_)
            return event->ignore();
        QDialog::closeEvent(event);
    }
    void done(int result) override {
        // Set before the base call: if closing sends a close event, closeEvent() has to let it
        // pass, or the dialog would refuse its own end.
        closing_ = true;
        QDialog::done(result);
    }

private:
    bool closing_ = false;
};

} // namespace

QDialog* openBriefProgress(QWidget* parent) {
    auto* dialog = new ProgressDialog(parent);
    dialog->setObjectName(QStringLiteral("tarvo.brief.progress"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(kBriefTitle());
    // Takes the button away where the window manager honours the hint; closeEvent() covers other
    // requests to close, such as a keyboard shortcut.
    dialog->setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* layout = new QVBoxLayout(dialog);
    auto* title = new QLabel(kBriefTitle(), dialog);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    auto* box = new QWidget(dialog);
    box->setFixedHeight(72);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(new ShellSpinner(28, dialog->palette().color(QPalette::Text), box), 0,
                         Qt::AlignCenter);
    layout->addWidget(box);
    dialog->setModal(true);
    dialog->open();
    return dialog;
}

QDialog* openBriefResult(QWidget* parent, const QString& text) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("tarvo.brief.result"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(kBriefTitle());
    auto* layout = new QVBoxLayout(dialog);
    auto* title = new QLabel(kBriefTitle(), dialog);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    auto* scroll = new QScrollArea(dialog);
    scroll->setFixedWidth(420);
    scroll->setMinimumHeight(120);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QLabel(dialog);
    body->setObjectName(QStringLiteral("tarvo.brief.text"));
    body->setWordWrap(true);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Rich text only for the line height; the summary itself is escaped.
    body->setTextFormat(Qt::RichText);
    // Escaping runs before the line breaks go in; the other way round the break tags would be
    // escaped too and show as text. A less-than sign in the summary thus appears as itself.
    body->setText(QStringLiteral("<div style=\"line-height: 145%;\">") +
                  text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")) +
                  QStringLiteral("</div>"));
    // Keeps the summary readable as it was given, since the label's text() now returns the HTML.
    body->setProperty("plainText", text);
    // The scroll area takes ownership of the label and, being resizable, fits it to its own width,
    // so the text wraps there.
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);
    auto* done =
        new QPushButton(QCoreApplication::translate("tarvo::BriefDialogs", "Done"), dialog);
    // accept() closes the dialog, and WA_DeleteOnClose then frees it with its children.
    QObject::connect(done, &QPushButton::clicked, dialog, &QDialog::accept);
    layout->addWidget(done, 0, Qt::AlignRight);
    dialog->setModal(true);
    dialog->open();
    return dialog;
}

} // namespace tarvo::shell
