#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace tarvo {

// The keys of a desktop file's "[Desktop Entry]" group, with their values trimmed but otherwise
// as written (a key given twice keeps its last value, as GLib reads it); none when the file
// cannot be read.
std::optional<QHash<QString, QString>> readDesktopEntry(const QString& path);

} // namespace tarvo
