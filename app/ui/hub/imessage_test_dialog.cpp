/*
 * Builds a small form that collects a recipient address and a message body for a test send;
 * nothing is sent from here. The constructor creates both fields, a live character counter and the
 * two buttons. Once the dialog has been accepted, address() and body() give the text as it was
 * typed, neither trimmed nor checked.
 */
#include "imessage_test_dialog.h"

#include "theme/tarvo_theme.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo {

namespace {
// Serves both as the field's maximum length and as the figure after the slash in the counter. Both
// sides count UTF-16 units, so an emoji outside the basic plane uses up two.
constexpr int kBodyLimit = 1500;
QString kDefaultBody() {
    return QCoreApplication::translate("tarvo::ImessageTestDialog", "TARVO iMessage host test");
}
} // namespace

IMessageTestDialog::IMessageTestDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("tarvo.hub.imessage.test_dialog"));
    setWindowTitle(tr("Test iMessage"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Fields grow with the dialog instead of keeping their narrow hint.
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    // Wide enough for a full address and the default body, whatever the font.
    const int fieldWidth = qMax(fontMetrics().horizontalAdvance(QString(30, u'M')) * 2 / 3,
                                fontMetrics().horizontalAdvance(kDefaultBody()) + 48);
    address_ = new QLineEdit(this);
    address_->setMinimumWidth(fieldWidth);
    address_->setObjectName(QStringLiteral("tarvo.hub.imessage.test_address"));
    address_->setPlaceholderText(QStringLiteral("+15551234567"));
    form->addRow(tr("Phone or e-mail"), address_);
    body_ = new QLineEdit(kDefaultBody(), this);
    body_->setMinimumWidth(fieldWidth);
    body_->setObjectName(QStringLiteral("tarvo.hub.imessage.test_body"));
    body_->setMaxLength(kBodyLimit);
    form->addRow(tr("Body"), body_);
    auto* counter = new QLabel(this);
    counter->setAlignment(Qt::AlignRight);
    const auto count = [this, counter] {
        counter->setText(QString::number(body_->text().size()) + u'/' +
                         QString::number(kBodyLimit));
    };
    connect(body_, &QLineEdit::textChanged, this, count);
    // The body got its text before the signal was connected, so this first call fills the label:
    // the untranslated default reads "24/1500".
    count();
    form->addRow(QString(), counter);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    QPushButton* send = buttons->addButton(tr("Send"), QDialogButtonBox::AcceptRole);
    send->setObjectName(QStringLiteral("tarvo.hub.imessage.test_send_button"));
    send->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The body already has a usable default, so typing starts in the field that is still empty.
    address_->setFocus(Qt::OtherFocusReason);
}

QString IMessageTestDialog::address() const {
    return address_->text();
}

QString IMessageTestDialog::body() const {
    return body_->text();
}

} // namespace tarvo
