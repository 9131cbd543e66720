/*
 * Shows an incoming hand-off row by row and turns the user's choice into a yes or no. ask() opens
 * the dialog, suspends until it closes, deletes it and answers. The constructor fills the form
 * through addRow(), which names each label with rowName(), and shown() finds the label again by
 * the same name. A problem in the review disables Run and also forces the answer to false.
 */
#include "ui/hermes/hermes_handoff_dialog.h"

#include "platform/dialog/dialog_outcome.h"
#include "ui/outside_text.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo {

namespace {

QString rowName(const QString& row) {
    return QStringLiteral("tarvo.hermes.handoff.") + row;
}

} // namespace

HermesHandoffDialog::HermesHandoffDialog(const HermesHandoffReview& review, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("tarvo.hermes.handoff_dialog"));
    setWindowTitle(tr("Run this in Hermes?"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("A link asks TARVO to start Hermes with this hand-off. Run it only "
                                "if you expected it."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* form = new QFormLayout;
    const HermesHandoffV1& h = review.handoff;
    const QString none = tr("(none)");
    addRow(form, QStringLiteral("prompt"), tr("Prompt"), h.prompt.value_or(none));
    // The review's folder goes first, then the path in the hand-off itself, then "(none)".
    addRow(form, QStringLiteral("folder"), tr("Folder"),
           review.folder.value_or(h.projectPath.value_or(none)));
    addRow(form, QStringLiteral("skills"), tr("Skills"), h.skillsFlag());
    addRow(form, QStringLiteral("surface"), tr("Surface"), h.surface);
    addRow(form, QStringLiteral("returnUrl"), tr("Reports back to"), h.returnUrl.value_or(none));
    layout->addLayout(form);
    if (review.problem) {
        // The form is already in the layout but still takes rows, so this one lands below the
        // others. Without a problem the row does not exist, and shown("problem") is empty.
        QLabel* problem = addRow(form, QStringLiteral("problem"), QString(), *review.problem);
        problem->setStyleSheet(QStringLiteral("font-weight: 600;"));
    }
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("tarvo.hermes.handoff.cancel"));
    run_ = buttons->addButton(tr("Run"), QDialogButtonBox::AcceptRole);
    run_->setObjectName(QStringLiteral("tarvo.hermes.handoff.run"));
    run_->setEnabled(!review.problem);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QLabel* HermesHandoffDialog::addRow(QFormLayout* form, const QString& row, const QString& title,
                                    const QString& text) {
    auto* label = new QLabel(this);
    label->setObjectName(rowName(row));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setOutsideText(label, text);
    form->addRow(title, label);
    return label;
}

QString HermesHandoffDialog::shown(const QString& row) const {
    const auto* label = findChild<QLabel*>(rowName(row));
    return label ? label->text() : QString();
}

// `review` is taken by value because it is read again after the wait, when the caller's object may
// be gone.
QCoro::Task<bool> HermesHandoffDialog::ask(HermesHandoffReview review, QWidget* parent) {
    QPointer<QDialog> dialog = new HermesHandoffDialog(review, parent);
    // The parent can be destroyed during the wait and take the dialog with it; the QPointer is
    // then null and there is nothing left to delete.
    const std::optional<int> result = co_await platform::openAndAwait(dialog);
    if (dialog)
        dialog->deleteLater();
    // An empty result compares unequal to Accepted, so a dialog that ended without an answer
    // counts as no.
    co_return result == QDialog::Accepted && !review.problem;
}

} // namespace tarvo
