#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace tarvo {

class DaypartController;

// Shown while the page's session is not signed in: one line and a "Sign in" button.
class ShellSignInBanner : public QWidget {
    Q_OBJECT
public:
    ShellSignInBanner(std::function<void()> onSignIn, DaypartController* daypart,
                      QWidget* parent = nullptr);
    // While a browser sign-in is in flight the banner says so and its button opens the page
    // again.
    void setWaitingForBrowser(bool waiting);
    QString text() const;
    QString buttonText() const;

private:
    QLabel* text_;
    QPushButton* button_;
};

} // namespace tarvo
