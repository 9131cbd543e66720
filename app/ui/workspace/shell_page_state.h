#pragma once

#include "ui/workspace/web_view.h"

#include <QString>
#include <QUrl>
#include <optional>
#include <variant>

namespace tarvo {

// How far the shell's page has loaded and what stands in for it, moved only by the page's
// events. A failed load and a renderer's end never stand in at once; the signed-out pane
// lasts until a page finishes.
class ShellPageState {
public:
    // The first page: on its way (the cover is up), stopped before it came, or shown once.
    enum class FirstPage { waiting, stopped, shown };
    enum class Pane { page, loadError, crashed, signedOut };
    struct LoadFailure {
        QString description;
    };
    struct Crash {
        WebView::RendererEnd end = WebView::RendererEnd::crashed;
        int exitCode = 0;
        QUrl uri; // where the page was, which Reload loads afresh
    };

    void pageStarted();
    void pageFinished();
    // False when a renderer's end already stands in: the load it broke off changes nothing.
    bool loadFailed(const QUrl& url, const QString& description);
    // The renderer ended while nothing stood in for the page; false when something did.
    bool rendererEnded();
    void crashed(Crash crash);
    // The workspace sent the page to its sign-in; only the main frame takes the page away.
    void sentToSignIn(bool mainFrame);
    // True the first time a page other than a hand-off page finished.
    bool markReady(bool handoffPage);

    FirstPage firstPage() const { return first_; }
    bool loading() const { return first_ == FirstPage::waiting; }
    bool firstLoadDone() const { return first_ == FirstPage::shown; }
    // Any load of the page, not only the first, is under way.
    bool pageLoading() const { return inFlight_; }
    std::optional<QString> loadError() const;
    const std::optional<QUrl>& failedUri() const { return failedUri_; }
    const Crash* crash() const { return std::get_if<Crash>(&fault_); }
    bool signedOut() const { return signedOut_; }
    // What the page area shows; a failed load first, then a crash, then the signed-out pane.
    Pane pane() const;
    bool coverShown() const;

private:
    FirstPage first_ = FirstPage::waiting;
    bool inFlight_ = false;
    std::variant<std::monostate, LoadFailure, Crash> fault_;
    std::optional<QUrl> failedUri_;
    bool signedOut_ = false;
    bool readyMarked_ = false;
};

} // namespace tarvo
