#pragma once

#include "workspace/workspace_target.h"

#include <QString>
#include <functional>
#include <optional>

namespace tarvo {

// What the workspace picker is opened with: whose spaces, which one is current, and what a
// choice does.
struct PickerConfig {
    std::optional<QString> email;
    std::optional<QString> selectedId;
    std::function<void(const WorkspaceTarget& target)> onSelect;
};

} // namespace tarvo
