#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvo::host {

// The readable text of an archived attributed string (the typed-stream bytes Messages keeps in
// `message.attributedBody` when `text` is empty). The archive is scanned, not parsed: printable
// ASCII runs of 8 or more bytes that are not class names or the stream header, joined by spaces.
std::optional<std::string> extractPlaintext(std::string_view bytes);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool isValidUtf8(std::string_view bytes);

} // namespace tarvo::host
