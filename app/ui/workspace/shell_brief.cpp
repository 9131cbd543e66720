/*
 * Runs one page summary from start to end as a coroutine: open a progress dialog, read the page's
 * text, summarise it, close the dialog and show one result. Failures travel as text to the same
 * result dialog as the summary.
 */
#include "shell_brief.h"

#include "native/intelligence/on_device_intelligence.h"
#include "native/signin/session_bridge.h"
#include "ui/workspace/brief_dialogs.h"
#include "ui/workspace/native_shell_script.h"
#include "ui/workspace/web_view.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>

namespace tarvo::shell {

namespace {

// Outside the coroutine: GCC 12 miscompiles string literals in coroutine frames.
QString unreadablePageText() {
    return QCoreApplication::translate("tarvo::shell", "Could not read the text of this page.");
}

} // namespace

QCoro::Task<> briefPageOnDevice(QWidget* page, WebView* view, engine::BinaryMessenger* messenger) {
    // The page can be destroyed during either wait, so this is tested after each co_await before
    // the coroutine goes on.
    const QPointer<QWidget> self(page);
    QPointer<QDialog> progress = openBriefProgress(page);
    QString failure;
    QString summary;
    const QString script = pageTextScript(kPageTextLimit);
    std::optional<QString> raw;
    if (view)
        raw = co_await view->runScriptWithResult(script, kPageTextTimeoutMs);
    if (!self)
        co_return;
    // Without a view no script ran, so that case ends here too, as an unreadable page.
    if (!raw) {
        failure = unreadablePageText();
    } else {
        // The page script cuts the text already; a page that overrides it is cut here.
        const QString text = SessionBridge::unwrapJsString(*raw).left(kPageTextLimit);
        const SummaryOutcome outcome = co_await OnDeviceIntelligence::summarize(messenger, text);
        if (!self)
            co_return;
        failure = outcome.error;
        summary = outcome.summary;
    }
    // The dialog may be gone by now, which sets this pointer to null.
    if (progress)
        progress->done(QDialog::Accepted);
    // An error wins over a summary; with neither, the user is told there was nothing to brief.
    if (!failure.isEmpty())
        openBriefResult(page, failure);
    else
        openBriefResult(page, summary.isEmpty() ? kNothingToBrief() : summary);
}

} // namespace tarvo::shell
