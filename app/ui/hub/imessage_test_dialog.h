#pragma once

#include <QDialog>

class QLineEdit;

namespace tarvo {

// "Test iMessage": an address and a body; only "Send" accepts it.
class IMessageTestDialog : public QDialog {
    Q_OBJECT
public:
    explicit IMessageTestDialog(QWidget* parent = nullptr);

    QString address() const;
    QString body() const;
    QLineEdit* addressField() const { return address_; }
    QLineEdit* bodyField() const { return body_; }

private:
    QLineEdit* address_;
    QLineEdit* body_;
};

} // namespace tarvo
