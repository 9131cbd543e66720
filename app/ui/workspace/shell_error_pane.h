#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace tarvo {

class DaypartController;

// Stands in for the page when there is no page to show: after a failed load (what went wrong,
// and the ways forward) or when the workspace sent the page to its sign-in (a way to sign in).
class ShellErrorPane : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onRetry;
        std::function<void()> onSignIn;
        std::function<void()> onOpenExternal;
    };
    enum class Mode { loadError, signedOut };

    ShellErrorPane(Actions actions, DaypartController* daypart, QWidget* parent = nullptr);
    void showLoadError(const QString& host, const QString& engineError);
    // `waitingForBrowser`: a browser sign-in is in flight; the button opens its page again.
    void showSignedOut(const QString& host, bool waitingForBrowser = false);

    Mode mode() const { return mode_; }
    QString title() const;
    QString description() const;
    QString detail() const;

private:
    void setMode(Mode mode);

    Mode mode_ = Mode::loadError;
    QLabel* title_;
    QLabel* description_;
    QLabel* detail_;
    QPushButton* retry_;
    QPushButton* signIn_;
    QPushButton* openExternal_;
};

} // namespace tarvo
