#pragma once

#include "workspace/workspace_target.h"

namespace tarvo {

// The space a link or a sign-in completion names by its host: the private space on an apex host,
// else an organisation with that host as host and name and its first label (not "tarvo") as
// slug. Its home is "/me" for a path under /me; else `path` itself when `homeIsPath` (a
// sign-in), else the path without its query under /talk or /~, else "/~general".
WorkspaceTarget targetForHost(const QString& host, const QString& path, bool homeIsPath);

} // namespace tarvo
