#pragma once

#include <QString>

namespace tarvo::engine {

// The path of `fileName` in the directory the dynamic linker loaded the code at `anchor` from:
// where a library of ours installed beside it is, in the build tree (lib/) and in the package
// (a private lib/<multiarch>/tarvo/) alike. `environmentVariable`, when set, wins; without an
// answer from the linker, ../lib/ beside the program.
QString siblingLibraryPath(const void* anchor, const char* fileName,
                           const char* environmentVariable);

} // namespace tarvo::engine
