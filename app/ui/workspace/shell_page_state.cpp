/*
 * Folds the page's events into a first-load stage, one fault and a signed-out flag, from which the
 * pane and the loading cover are worked out on demand. The fault holds either a failed load or a
 * crash, not both. rendererEnded() only ends the load; the crashed pane appears after crashed()
 * stores the details.
 */
#include "shell_page_state.h"

namespace tarvo {

void ShellPageState::pageStarted() {
    // After the first page has been shown, later loads leave the stage alone, so the cover does
    // not come back.
    if (first_ != FirstPage::shown)
        first_ = FirstPage::waiting;
    inFlight_ = true;
    fault_ = std::monostate();
    failedUri_.reset();
}

void ShellPageState::pageFinished() {
    first_ = FirstPage::shown;
    inFlight_ = false;
    signedOut_ = false;
}

bool ShellPageState::loadFailed(const QUrl& url, const QString& description) {
    if (crash())
        return false;
    if (first_ == FirstPage::waiting)
        first_ = FirstPage::stopped;
    inFlight_ = false;
    fault_ = LoadFailure{description};
    // Without a usable address failedUri_ keeps what it held, which is nothing after a fresh
    // pageStarted().
    if (url.isValid() && !url.isEmpty())
        failedUri_ = url;
    return true;
}

bool ShellPageState::rendererEnded() {
    if (!std::holds_alternative<std::monostate>(fault_) || signedOut_)
        return false;
    if (first_ == FirstPage::waiting)
        first_ = FirstPage::stopped;
    inFlight_ = false;
    return true;
}

void ShellPageState::crashed(Crash crash) {
    fault_ = std::move(crash);
}

void ShellPageState::sentToSignIn(bool mainFrame) {
    if (first_ == FirstPage::waiting)
        first_ = FirstPage::stopped;
    if (!mainFrame)
        return;
    signedOut_ = true;
    // pane() ranks a failed load above the signed-out pane, so it has to go; a crash stays and
    // keeps precedence.
    if (std::holds_alternative<LoadFailure>(fault_))
        fault_ = std::monostate();
}

bool ShellPageState::markReady(bool handoffPage) {
    if (readyMarked_ || handoffPage)
        return false;
    readyMarked_ = true;
    return true;
}

std::optional<QString> ShellPageState::loadError() const {
    if (const auto* failure = std::get_if<LoadFailure>(&fault_))
        return failure->description;
    return std::nullopt;
}

ShellPageState::Pane ShellPageState::pane() const {
    if (std::holds_alternative<LoadFailure>(fault_))
        return Pane::loadError;
    if (crash())
        return Pane::crashed;
    return signedOut_ ? Pane::signedOut : Pane::page;
}

bool ShellPageState::coverShown() const {
    return loading() && !std::holds_alternative<LoadFailure>(fault_) && !signedOut_;
}

} // namespace tarvo
