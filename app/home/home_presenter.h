#pragma once

#include "workspace/workspace_target.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>

namespace tarvo {

// What the workspace page is opened with, and how it reports back.
struct WorkspacePageConfig {
    QString initialPath;
    std::optional<QString> handoffCode;
    std::optional<QString> workspaceHost;
    std::function<void()> onSwitchSpace;
    std::function<void(bool healthy, const QString& email)> onSessionResolved;
    std::function<void(const QString& path)> onPathChanged;
    std::function<void()> onGoHome;
    std::function<void()> onClosed; // closed by any means
};

struct PickerConfig {
    std::optional<QString> email;
    std::optional<QString> selectedId;
    std::function<void(const WorkspaceTarget& target)> onSelect;
};

// The pages and dialogs the home controller opens. The app shows them on its navigator; tests
// record them.
class HomePresenter {
public:
    virtual ~HomePresenter() = default;
    virtual void pushWorkspace(const WorkspacePageConfig& config) = 0;
    // The open workspace page goes to `path` (through the hand-off page when a code is given)
    // and comes to the front.
    virtual void showWorkspacePath(const QString& path, std::optional<QString> handoffCode) = 0;
    // Closes the open workspace page and whatever lies above it.
    virtual void closeWorkspace() = 0;
    virtual void pushPicker(const PickerConfig& config) = 0;
    virtual void pushNotificationSettings() = 0;
    virtual void pushNativeHub(bool focusHermes) = 0;
    virtual bool canPop() const = 0;
    virtual void closeTopPage() = 0;
    virtual void popToFirst() = 0;
    // The notification prompt: true "Enable", false "Not now", none when dismissed.
    virtual QCoro::Task<std::optional<bool>> askNotificationPermission() = 0;
    virtual void copyToClipboard(const QString& text) = 0;
};

} // namespace tarvo
