#pragma once

#include <QWidget>
#include <functional>

namespace tarvo {

class DaypartController;

// Shown while the page's session is not signed in: one line and a "Sign in" button.
class ShellSignInBanner : public QWidget {
    Q_OBJECT
public:
    ShellSignInBanner(std::function<void()> onSignIn, DaypartController* daypart,
                      QWidget* parent = nullptr);
};

} // namespace tarvo
