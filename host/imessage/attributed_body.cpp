/*
 * Recovers readable text from message bytes. Input that is already well-formed UTF-8 is returned
 * unchanged, even when empty; other input is scanned for printable ASCII runs, so characters
 * outside ASCII are lost there and split the runs.
 */
#include "attributed_body.h"

namespace tarvo::host {

bool isValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        // The smallest code point that needs this many bytes. It catches overlong forms: C0 80
        // decodes to 0, below 0x80.
        char32_t min = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
            min = 0x10000;
        } else {
            return false;
        }
        // The distance includes the lead byte, so it must exceed the count of continuation bytes.
        // This keeps the reads below inside the input.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

namespace {

bool isAscii(std::string_view bytes) {
    for (const char ch : bytes) {
        if (static_cast<unsigned char>(ch) > 0x7F)
            return false;
    }
    return true;
}

} // namespace

std::optional<std::string> extractPlaintext(std::string_view bytes) {
    if (isValidUtf8(bytes) || isAscii(bytes))
        return std::string(bytes);

    std::string result;
    std::string run;
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte <= 0x7E) {
            run.push_back(ch);
            continue;
        }
        const bool dropped = run.size() < 8 || run.find("NS") != std::string::npos ||
                             run.find("streamtyped") != std::string::npos;
        if (!dropped) {
            if (!result.empty())
                result.push_back(' ');
            // A typed-stream string is "+", a length byte, then the text; a length from 32 to
            // 126 is itself printable and would otherwise lead the text as two stray characters.
            const bool lengthPrefixed = run.size() >= 2 && run[0] == '+' &&
                                        static_cast<unsigned char>(run[1]) == run.size() - 2;
            // For a text of 40 letters the run is "+(" and the letters, 42 bytes. The code of "("
            // is 40, which equals 42 - 2, so the first two bytes are dropped.
            result += lengthPrefixed ? run.substr(2) : run;
        }
        run.clear();
    }
    // A run still open when the bytes end is never examined: only terminated runs count.
    if (result.empty())
        return std::nullopt;
    return result;
}

} // namespace tarvo::host
