#pragma once

#include "ui/workspace/shell_menu_bar.h"

namespace tarvo {

class WebView;
class WorkspaceShellPage;

namespace shell {

// What the shell's menus and keys do on `page`; nothing once the page is gone. Switching the
// space and going home are the page's caller's to do.
ShellCommands workspaceShellCommands(WorkspaceShellPage* page, std::function<void()> switchSpace,
                                     std::function<void()> goHome);

// The page's own channels to the shell: share, haptics and nuggets.
void connectPageChannels(WebView& view, WorkspaceShellPage* page);

} // namespace shell
} // namespace tarvo
