#pragma once

#include <QString>

namespace tarvo::downloads {

// Whether opening the file with the desktop's handler could run a program: a launcher entry, a
// script or a program by its name, its executable bit or its first bytes.
bool canRunPrograms(const QString& path);

} // namespace tarvo::downloads
