/*
 * Turns the page's actions into plain callbacks that the menus and shortcuts can hold for longer
 * than the page lives. The callbacks carry a QPointer to the page and check it at each call, so a
 * late key press does nothing. connectPageChannels() works in the other direction and brings
 * messages from the web page to the shell page's handlers.
 */
#include "workspace_shell_commands.h"

#include "config/tarvo_config.h"
#include "theme/tarvo_snack.h"
#include "ui/help/about_dialog.h"
#include "ui/workspace/workspace_shell_page.h"

#include <QPointer>

namespace tarvo::shell {

namespace {

// `action` runs on the page while it is there.
std::function<void()> onPage(const QPointer<WorkspaceShellPage>& page,
                             std::function<void(WorkspaceShellPage&)> action) {
    return [page, action = std::move(action)] {
        if (page)
            action(*page);
    };
}

// Zooms, then says the new level for a moment ("110 %").
std::function<void()> zoom(const QPointer<WorkspaceShellPage>& page, WebView::Zoom step) {
    return onPage(page, [step](WorkspaceShellPage& p) {
        if (!p.webView())
            return;
        // The factor is read back after the step, so the message shows the level the view really
        // has.
        p.webView()->zoom(step);
        TarvoSnack::show(&p, zoomLevelText(p.webView()->zoomFactor()));
    });
}

} // namespace

ShellCommands workspaceShellCommands(WorkspaceShellPage* page, std::function<void()> switchSpace,
                                     std::function<void()> goHome) {
    const QPointer<WorkspaceShellPage> self(page);
    ShellCommands commands;
    // navigate, edit and step take an argument, so they cannot go through onPage() and check the
    // pointer themselves.
    commands.navigate = [self](const QString& path) {
        if (self)
            self->navigatePath(path);
    };
    commands.brief = onPage(self, [](WorkspaceShellPage& p) { p.briefOnDevice(); });
    commands.reload = onPage(self, [](WorkspaceShellPage& p) { p.reload(); });
    commands.share = onPage(self, [](WorkspaceShellPage& p) { p.share(); });
    commands.reauthenticate =
        onPage(self, [](WorkspaceShellPage& p) { p.nativeGoogleThenReload(); });
    commands.openExternal = onPage(self, [](WorkspaceShellPage& p) { p.openExternal(); });
    // The page is only tested for being there; the work is done by the caller's callback, which
    // may be empty.
    commands.switchSpace =
        onPage(self, [switchSpace = std::move(switchSpace)](WorkspaceShellPage&) {
            if (switchSpace)
                switchSpace();
        });
    commands.goHome = onPage(self, [goHome = std::move(goHome)](WorkspaceShellPage&) {
        if (goHome)
            goHome();
    });
    commands.zoomIn = zoom(self, WebView::Zoom::in);
    commands.zoomOut = zoom(self, WebView::Zoom::out);
    commands.zoomReset = zoom(self, WebView::Zoom::reset);
    commands.find = onPage(self, [](WorkspaceShellPage& p) { p.openFind(); });
    commands.downloads = onPage(self, [](WorkspaceShellPage& p) { p.toggleDownloads(); });
    // Gives 1.0, the unzoomed factor, when there is no page or no view.
    commands.zoomFactor = [self] {
        return self && self->webView() ? self->webView()->zoomFactor() : 1.0;
    };
    commands.edit = [self](WebView::Edit command) {
        if (self && self->webView())
            self->webView()->edit(command);
    };
    commands.step = [self](WebView::Step direction) {
        if (self && self->webView())
            self->webView()->step(direction);
    };
    commands.about = onPage(self, [](WorkspaceShellPage& p) {
        // The dialog is a child of the page and deletes itself on closing. open() returns at once,
        // so a local object would not live long enough.
        auto* about = new AboutDialog(TarvoConfig::versionWithBuild(), &p);
        about->setAttribute(Qt::WA_DeleteOnClose);
        about->open();
    });
    return commands;
}

void connectPageChannels(WebView& view, WorkspaceShellPage* page) {
    const QPointer<WorkspaceShellPage> self(page);
    const auto channel = [&view, self](const QString& name,
                                       void (WorkspaceShellPage::*handler)(const QString&)) {
        // The stored handler holds only the weak pointer and the member function. `view` is
        // captured by reference in the outer lambda alone, which is not used after this function
        // returns.
        view.addPageChannel(name, [self, handler](const QString& message) {
            if (self)
                (self.data()->*handler)(message);
        });
    };
    channel(QStringLiteral("TarvoShare"), &WorkspaceShellPage::shareFromBridge);
    channel(QStringLiteral("TarvoHaptics"), &WorkspaceShellPage::onNativeHaptic);
    channel(QStringLiteral("TarvoNuggets"), &WorkspaceShellPage::onNativeNugget);
}

} // namespace tarvo::shell
