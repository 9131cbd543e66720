#pragma once

#include <QString>

namespace tarvo {

// For a POSIX shell: 'text', each inner ' written as '\''; empty text is ''.
QString shellQuote(const QString& text);
// For an AppleScript string literal: backslashes doubled, double quotes escaped, in quotes.
QString appleScriptString(const QString& text);

} // namespace tarvo
