#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace tarvo {

// What the workspace shell page is opened with, and how it reports back.
struct WorkspacePageConfig {
    QString initialPath;
    std::optional<QString> handoffCode;
    std::optional<QString> workspaceHost;
    std::function<void()> onSwitchSpace;
    std::function<void(bool healthy, const QString& email)> onSessionResolved;
    std::function<void(const QString& path)> onPathChanged;
    std::function<void()> onGoHome;
    // The window's settings page, and its keyboard shortcuts window (TARVO and Help menus).
    std::function<void()> onOpenSettings;
    std::function<void()> onShowShortcuts;
    std::function<void()> onClosed; // closed by any means
};

} // namespace tarvo
