#pragma once

#include <QString>
#include <QStringList>

namespace tarvo {

// The program and arguments of a desktop entry's Exec line, split as the desktop entry format
// quotes them (never by a shell), with the field codes (%f, %U, ...) left out and "%%" read as
// "%". Empty when the file has no usable Exec line.
QStringList desktopEntryCommand(const QString& desktopFile);
QStringList splitExecLine(const QString& exec);

} // namespace tarvo
