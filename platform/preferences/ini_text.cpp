/*
 * Turns INI bytes into a map with full keys such as "section/key", and such a map back into bytes.
 * parseIni() walks the lines, keeps the current section and sends each value through scanValue()
 * and parseValue(); a line it rejects is skipped and clears the clean flag, while the rest still
 * loads. serializeIni() groups the keys by section and escapes keys and values. Writer and reader
 * mirror each other, so a change to an escape on one side needs its match on the other.
 */
#include "ini_text.h"

#include <QStringDecoder>
#include <algorithm>
#include <iterator>
#include <optional>

namespace tarvo::platform {

namespace {

const QString kGeneral = QStringLiteral("General");

bool isHexDigit(char16_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The -1 for any other character ends a numeric escape in scanValue() and marks a percent code as
// malformed in unescapeKey().
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One broken sequence rejects the whole run instead of leaving replacement characters in it.
// Stateless makes a sequence cut off at the end an error too, not a remainder held for a next
// call.
std::optional<QString> fromUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Keys: "/" is written as "\", and anything but letters, digits, "_", "-" and "." as %XX or
// %UXXXX.
void appendEscapedKey(const QString& key, QByteArray& out) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == '/') {
            out += '\\';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '_' || c == '-' || c == '.') {
            out += char(c);
        } else if (c <= 0xFF) {
            // Two digits reach up to 0xFF: a space becomes %20 and U+00E9 becomes %E9.
            out += '%';
            out += hex[c / 16];
            out += hex[c % 16];
        } else {
            // Four digits, highest first: U+0416 becomes %U0416. A character beyond 16 bits is two
            // UTF-16 units and gets two codes, which join again when they are read in order.
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex[(c >> shift) & 0xF];
        }
    }
}

// Undoes appendEscapedKey(). A malformed code stays as it stands, so "%zz" reads as "%zz", and
// unescaped bytes are taken as Latin-1, not UTF-8.
QString unescapeKey(QByteArrayView bytes) {
    QString key;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\\') {
            key += QLatin1Char('/');
            continue;
        }
        if (c == '%') {
            const bool wide = i + 1 < bytes.size() && bytes[i + 1] == 'U';
            const qsizetype digits = wide ? 4 : 2;
            const qsizetype start = i + (wide ? 2 : 1);
            int value = 0;
            // Guards the indexed reads below: a key ending in "%4" lacks a digit, so its percent
            // sign is kept as text.
            bool ok = start + digits <= bytes.size();
            for (qsizetype d = 0; ok && d < digits; ++d) {
                const int v = hexValue(bytes[start + d]);
                ok = v >= 0;
                value = value * 16 + v;
            }
            if (ok) {
                key += QChar(char16_t(value));
                // Stops on the last digit; the loop's increment then steps past it.
                i = start + digits - 1;
                continue;
            }
        }
        key += QLatin1Char(c);
    }
    return key;
}

// Values: C-style escapes, control characters as \xHH, quotes around a value with ";", "," or
// "=" or with a space at either end, and a leading "@" doubled (a single one marks a type).
void appendEscapedValue(const QString& value, QByteArray& out) {
    // The buffer already holds the key and "=", so quotes must go in from this position.
    const qsizetype start = out.size();
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    const QString text = value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value : value;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == ';' || c == ',' || c == '=')
            needsQuotes = true;
        // The reader takes every hex digit after \x into one code, so a digit right behind one
        // must be escaped as well. The flag stays set for the next digit: U+0001 followed by "12"
        // is written \x1\x31\x32, since \x112 would read back as one character.
        if (escapeNextIfDigit && isHexDigit(c)) {
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (c) {
        case '\0':
            out += "\\0";
            escapeNextIfDigit = true;
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        case '"':
        case '\\':
            out += '\\';
            out += char(c);
            break;
        default:
            if (c <= 0x1F) {
                out += "\\x" + QByteArray::number(c, 16);
                escapeNextIfDigit = true;
            } else if (c < 0x80) {
                out += char(c);
            } else if (c == 0xFEFF || (QChar::isSurrogate(c) &&
                                       !(QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                                         text.at(i + 1).isLowSurrogate()))) {
                // Half a pair is no UTF-8, and a byte order mark would be dropped when read: each
                // is written as its code.
                out += "\\x" + QByteArray::number(c, 16);
                escapeNextIfDigit = true;
            } else {
                // A run of other characters at once, so surrogate pairs stay together.
                qsizetype end = i + (QChar::isHighSurrogate(c) ? 2 : 1);
                // Stops before the next surrogate, so the loop checks afresh whether it begins a
                // pair or stands alone.
                while (end < text.size() && text.at(end).unicode() >= 0x80 &&
                       !text.at(end).isSurrogate() && text.at(end).unicode() != 0xFEFF)
                    ++end;
                out += text.mid(i, end - i).toUtf8();
                i = end - 1;
            }
        }
    }
    // Looks at the written bytes: a tab is already \t by now, so only plain spaces at the ends
    // need protection. An empty value stays unquoted.
    if (needsQuotes ||
        (start < out.size() && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

// What scanValue() found. There is at least one part, empty for an empty value; either flag makes
// parseValue() reject the whole value.
struct ValueScan {
    QStringList parts;
    bool quoteOpen = false;
    bool badText = false;
};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Reads a value the way the file's format defines it: a "," outside quotes separates a list,
// a ";" outside quotes starts a comment, and blanks around an unquoted part are dropped, but
// never blanks that came from an escape.
ValueScan scanValue(QByteArrayView bytes) {
    ValueScan scan;
    QString current;
    QByteArray run;
    qsizetype kept = 0; // what an escape wrote is never dropped as a blank
    // inQuotes follows the current position, while quoted stays set until the part ends and keeps
    // its outer blanks from being trimmed.
    bool inQuotes = false;
    bool quoted = false;
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        // Looks one ahead and stops on the last blank, because the main loop advances once more.
        while (i + 1 < bytes.size() && isBlank(bytes[i + 1]))
            ++i;
    };
    // Plain bytes are collected and decoded together, since a UTF-8 character may span several of
    // them.
    const auto flushRun = [&] {
        if (run.isEmpty())
            return;
        if (const auto text = fromUtf8(run))
            current += *text;
        else
            scan.badText = true;
        run.clear();
    };
    const auto endPart = [&] {
        flushRun();
        while (!quoted && current.size() > kept &&
               (current.endsWith(QLatin1Char(' ')) || current.endsWith(QLatin1Char('\t'))))
            current.chop(1);
        scan.parts.append(current);
        current.clear();
        kept = 0;
        quoted = false;
    };
    while (i < bytes.size() && isBlank(bytes[i]))
        ++i;
    for (; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\\' && i + 1 < bytes.size()) {
            flushRun();
            const char e = bytes[++i];
            static constexpr char codes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                                {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                                {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
            const auto code = std::find_if(std::begin(codes), std::end(codes),
                                           [e](const auto& pair) { return pair[0] == e; });
            const bool hex = e == 'x';
            const bool octal = e >= '0' && e <= '7';
            if (code != std::end(codes)) {
                current += QLatin1Char((*code)[1]);
            } else if (hex || octal) {
                // An octal code starts with the digit already read, a hex code with none. All
                // digits that follow belong to it: \101 gives 1, then 8, then 65, the letter A.
                // Values beyond 16 bits wrap.
                char16_t value = octal ? char16_t(e - '0') : 0;
                while (i + 1 < bytes.size()) {
                    const char d = bytes[i + 1];
                    const int v = hex ? hexValue(d) : (d >= '0' && d <= '7' ? d - '0' : -1);
                    if (v < 0)
                        break;
                    value = char16_t(value * (hex ? 16 : 8) + v);
                    ++i;
                }
                current += QChar(value);
            } // an unknown escape drops the character
            kept = current.size();
            continue;
        }
        if (c == '"') {
            flushRun();
            inQuotes = !inQuotes;
            quoted = true;
            if (!inQuotes)
                skipBlanks();
            continue;
        }
        if (!inQuotes && c == ',') {
            endPart();
            skipBlanks();
            continue;
        }
        if (!inQuotes && c == ';')
            break;
        run += c;
    }
    // Closes the last part, which no comma ends.
    endPart();
    scan.quoteOpen = inQuotes;
    return scan;
}

// Separates text that can be used from values that are only carried along. Lists and typed values
// keep their raw bytes, so serializeIni() can write them back unchanged.
std::optional<IniValue> parseValue(QByteArrayView bytes) {
    const ValueScan scan = scanValue(bytes);
    if (scan.quoteOpen || scan.badText)
        return std::nullopt;
    IniValue value;
    // A comma outside quotes made a list: "a, b" gives two parts, while a quoted "a, b" is one
    // plain text.
    if (scan.parts.size() != 1) {
        value.plain = false;
        value.raw = bytes.trimmed().toByteArray();
        return value;
    }
    const QString& text = scan.parts.first();
    // Tested before the single "@": "@@x" is the text "@x", whereas "@Size(1 2)" is a typed value
    // and stays raw.
    if (text.startsWith(QLatin1String("@@"))) {
        value.text = text.mid(1);
    } else if (text.startsWith(QLatin1Char('@')) &&
               (text.endsWith(QLatin1Char(')')) || text == QLatin1String("@Invalid()"))) {
        value.plain = false;
        value.raw = bytes.trimmed().toByteArray();
    } else {
        value.text = text;
    }
    return value;
}

} // namespace

IniParse parseIni(const QByteArray& bytes) {
    IniParse out;
    QList<QByteArray> lines = bytes.split('\n');
    // Every line the store writes ends with a newline: a last line without one was cut short.
    if (!lines.isEmpty() && !lines.last().isEmpty())
        out.clean = false;
    // Drops the piece after the last newline: empty in a complete file, the cut line otherwise.
    // For "a=1\nb=2" only a is read, and clean is false.
    lines.removeLast();
    std::optional<QString> section = QString();
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(';'))
            continue;
        // The writer puts a zero character as \0 in a value and %00 in a key, so a raw zero byte
        // marks a damaged line.
        if (trimmed.contains('\0')) {
            out.clean = false;
            continue;
        }
        if (trimmed.startsWith('[')) {
            const qsizetype close = trimmed.indexOf(']');
            if (close < 0) {
                out.clean = false;
                section.reset(); // its keys cannot be placed
                continue;
            }
            // "[General]" holds the top-level keys; a section of that name is "[%General]".
            const QByteArray raw = trimmed.mid(1, close - 1).trimmed();
            if (raw.compare("General", Qt::CaseInsensitive) == 0)
                section = QString();
            else if (raw.compare("%General", Qt::CaseInsensitive) == 0)
                section = kGeneral;
            else
                section = unescapeKey(raw);
            continue;
        }
        const qsizetype equals = trimmed.indexOf('=');
        // An "=" in first place leaves no key. Without a section, after a broken header, keys are
        // refused until the next good header.
        if (equals <= 0 || !section) {
            out.clean = false;
            continue;
        }
        const QString key = unescapeKey(trimmed.left(equals).trimmed());
        const std::optional<IniValue> value =
            parseValue(QByteArrayView(trimmed).sliced(equals + 1));
        if (key.isEmpty() || !value) {
            out.clean = false;
            continue;
        }
        // The section becomes the first part of the key: "port=1" under "[net]" is stored as
        // "net/port".
        out.values.insert(section->isEmpty() ? key : *section + QLatin1Char('/') + key, *value);
    }
    return out;
}

QByteArray serializeIni(const IniValues& values) {
    // Sections in order, top-level keys under "General" first.
    QMap<QString, QList<std::pair<QString, const IniValue*>>> sections;
    for (auto it = values.begin(); it != values.end(); ++it) {
        // A key with an empty part on either side of its first "/" stays whole, at the top.
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        // "net/port" goes to section "net" and "a/b/c" to section "a" with key "b/c"; "/x" and
        // "x/" stay whole.
        const bool inSection = slash > 0 && slash < it.key().size() - 1;
        const QString section = inSection ? it.key().left(slash) : QString();
        // Keeps pointers into the caller's map, which stays unchanged while this function runs.
        sections[section].append({inSection ? it.key().mid(slash + 1) : it.key(), &it.value()});
    }
    QByteArray out;
    bool first = true;
    for (auto section = sections.begin(); section != sections.end(); ++section) {
        if (!first)
            out += '\n';
        first = false;
        out += '[';
        // The reader matches "General" without regard to case, so other spellings need a disguise:
        // a section "general" is written "%67eneral", which unescapeKey() turns back.
        if (section.key().isEmpty())
            out += "General";
        else if (section.key() == kGeneral)
            out += "%General";
        else if (section.key().compare(kGeneral, Qt::CaseInsensitive) == 0)
            out += "%" + QByteArray::number(section.key().at(0).unicode(), 16) +
                   section.key().mid(1).toLatin1();
        else
            appendEscapedKey(section.key(), out);
        out += "]\n";
        for (const auto& [key, value] : section.value()) {
            appendEscapedKey(key, out);
            out += '=';
            if (value->plain)
                appendEscapedValue(value->text, out);
            else
                out += value->raw;
            // Line breaks inside keys and plain values are escaped, so this newline ends the
            // entry; parseIni() discards a last line without one.
            out += '\n';
        }
    }
    return out;
}

} // namespace tarvo::platform
