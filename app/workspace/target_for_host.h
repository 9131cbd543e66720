#pragma once

#include "workspace/workspace_target.h"

#include <QList>

namespace tarvo {

// The space a link or a sign-in completion names by its host: the private space on an apex host,
// else an organisation with that host as host and name and its first label (not "tarvo") as
// slug. Its home is "/me" for a path under /me; else `path` itself when `homeIsPath` (a
// sign-in), else the path without its query under /talk or /~, else "/~general".
WorkspaceTarget targetForHost(const QString& host, const QString& path, bool homeIsPath);

// `target` with the name, id, slug and subtitle the tenant catalogue `known` gives its host,
// when the host is one of its organisations; else `target` as it is. Its home stays.
WorkspaceTarget namedFromCatalogue(WorkspaceTarget target, const QList<WorkspaceTarget>& known);

} // namespace tarvo
