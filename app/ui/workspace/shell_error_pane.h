#pragma once

#include "ui/workspace/load_retry.h"
#include "ui/workspace/web_view.h"

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace tarvo {

class DaypartController;

// Stands in for the page when there is no page to show: after a failed load (what went wrong,
// when it is tried again, and the ways forward), when the workspace sent the page to its sign-in
// (a way to sign in), or when the page's renderer kept stopping (why, and a way to reload).
class ShellErrorPane : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onRetry;
        std::function<void()> onSignIn;
        std::function<void()> onOpenExternal;
        // Reload of the crash pane.
        std::function<void()> onReload;
    };
    enum class Mode { loadError, signedOut, crashed };

    ShellErrorPane(Actions actions, DaypartController* daypart, QWidget* parent = nullptr);
    void showLoadError(const QString& host, const QString& engineError);
    // `waitingForBrowser`: a browser sign-in is in flight; the button opens its page again.
    void showSignedOut(const QString& host, bool waitingForBrowser = false);
    void showCrashed(WebView::RendererEnd end, int exitCode);
    // The line under a load error that says when it is tried again; none hides it.
    void setRetryStatus(LoadRetry::Status status);

    Mode mode() const { return mode_; }
    QString title() const;
    QString description() const;
    QString detail() const;
    QString retryStatus() const;

private:
    void setMode(Mode mode);
    QString rendererEndText(WebView::RendererEnd end, int exitCode) const;

    Mode mode_ = Mode::loadError;
    QLabel* title_;
    QLabel* description_;
    QLabel* detail_;
    QLabel* retryStatus_;
    QPushButton* retry_;
    QPushButton* reload_;
    QPushButton* signIn_;
    QPushButton* openExternal_;
};

} // namespace tarvo
