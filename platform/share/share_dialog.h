#pragma once

#include "share_sheet.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace tarvo::platform {

class UrlLauncher;

// The share sheet's window: the subject, the link (or the text), and the two ways to pass it on.
class ShareDialog : public QDialog {
    Q_OBJECT
public:
    enum class Choice { None, Copied, Emailed };

    ShareDialog(const ShareRequest& request, UrlLauncher& launcher, QWidget* parent = nullptr);

    Choice choice() const { return choice_; }
    // What is passed on: the link when there is one, else the text.
    QString sharedText() const { return shared_; }

    QPushButton* copyButton() const { return copy_; }
    QPushButton* emailButton() const { return email_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* errorLabel() const { return error_; }

    // mailto:?subject=...&body=... with every reserved character escaped.
    static QUrl mailtoUrl(const QString& subject, const QString& body);

private:
    void copyToClipboard();
    void sendByEmail();

    QString subject_;
    QString shared_;
    UrlLauncher& launcher_;
    Choice choice_ = Choice::None;
    QPushButton* copy_ = nullptr;
    QPushButton* email_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* error_ = nullptr;
};

} // namespace tarvo::platform
