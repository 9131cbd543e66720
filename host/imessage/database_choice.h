#pragma once

#include <QString>
#include <optional>

namespace tarvo::host {

// Why `path` cannot be the Messages database the user chose, or nothing when it can: it must be
// absolute and lead (through links that end) to a regular file this process may read. Devices,
// pipes and folders are refused before anything tries to open them.
std::optional<QString> refusedDatabasePath(const QString& path);

} // namespace tarvo::host
