#pragma once

#include <QString>

namespace tarvo::host {

// Lengths and cuts in user-perceived characters (grapheme clusters), so that an emoji or a letter
// with combining marks counts once and is never split.
qsizetype characterCount(const QString& text);
QString leftCharacters(const QString& text, qsizetype count);

} // namespace tarvo::host
