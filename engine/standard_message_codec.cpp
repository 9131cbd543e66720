/*
 * Converts Value trees to tagged bytes and back. A value is a type tag followed by its payload,
 * with numbers in little-endian order, and lists and maps handle their children by recursion.
 * write() appends to a buffer and Reader keeps a position in the message, so several values can
 * stand one after another, while decode() accepts exactly one. Both sides align doubles from the
 * start of the whole buffer, so values must be read from the same offset they were written at.
 */
#include "standard_message_codec.h"

#include <QtEndian>
#include <cstring>

namespace tarvo::engine {

namespace {

// These numbers are the wire format: write() and readValue() both switch on them, so the two ends
// of a channel must agree. Numbers missing from the list are rejected as unknown.
enum Tag : quint8 {
    TagNull = 0,
    TagTrue = 1,
    TagFalse = 2,
    TagInt32 = 3,
    TagInt64 = 4,
    TagDouble = 6,
    TagString = 7,
    TagList = 12,
    TagMap = 13,
};

// The width of T is the width on the wire, which is why callers name it explicitly.
template <typename T> void putLE(QByteArray& out, T v) {
    char buf[sizeof(T)];
    qToLittleEndian(v, buf);
    out.append(buf, sizeof(T));
}

// Sizes up to 253 fit in one byte; 254 and 255 are markers for a 16-bit or 32-bit size that
// follows. So 253 is written as the byte 253, 254 as 254, 254, 0, and 65536 as 255, 0, 0, 1, 0.
void writeSize(QByteArray& out, quint32 size) {
    if (size < 254) {
        out.append(char(size));
    } else if (size <= 0xffff) {
        out.append(char(254));
        putLE<quint16>(out, quint16(size));
    } else {
        out.append(char(255));
        putLE<quint32>(out, size);
    }
}

// Pads with zeros up to the next multiple of n: with 10 bytes written and n = 8, the remainder is
// 2 and 6 zeros bring the size to 16.
void writeAlignment(QByteArray& out, int n) {
    const qsizetype mod = out.size() % n;
    if (mod)
        out.append(QByteArray(n - mod, '\0'));
}

} // namespace

void StandardMessageCodec::write(QByteArray& out, const Value& value) {
    switch (value.type()) {
    case Value::Type::Null:
        out.append(char(TagNull));
        break;
    case Value::Type::Bool:
        out.append(char(value.toBool() ? TagTrue : TagFalse));
        break;
    case Value::Type::Int: {
        const qint64 v = value.toInt();
        // The smallest fitting width is chosen: 2147483647 takes four bytes, 2147483648 takes
        // eight. The reader widens both to 64 bits, so the choice does not show after decoding.
        if (v >= INT32_MIN && v <= INT32_MAX) {
            out.append(char(TagInt32));
            putLE<qint32>(out, qint32(v));
        } else {
            out.append(char(TagInt64));
            putLE<qint64>(out, v);
        }
        break;
    }
    case Value::Type::Double: {
        out.append(char(TagDouble));
        // The padding comes after the tag. A double alone in a buffer takes 16 bytes: the tag, 7
        // zeros and the 8 bytes of the number.
        writeAlignment(out, 8);
        const double d = value.toDouble();
        quint64 bits;
        // Copying the bits keeps the exact pattern, including negative zero and NaN.
        std::memcpy(&bits, &d, sizeof bits);
        putLE<quint64>(out, bits);
        break;
    }
    case Value::Type::String: {
        const QByteArray utf8 = value.toString().toUtf8();
        out.append(char(TagString));
        // The size counts UTF-8 bytes, not characters: a single "é" has size 2.
        writeSize(out, quint32(utf8.size()));
        out.append(utf8);
        break;
    }
    case Value::Type::List: {
        const auto& list = value.toList();
        out.append(char(TagList));
        // Counts elements, not bytes, so a reader has to decode the elements to find the end of
        // the list.
        writeSize(out, quint32(list.size()));
        for (const Value& v : list)
            write(out, v);
        break;
    }
    case Value::Type::Map: {
        const auto& map = value.toMap();
        out.append(char(TagMap));
        // Counts pairs; each key is then written as a full string value with its own tag.
        writeSize(out, quint32(map.size()));
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            write(out, Value(it.key()));
            write(out, it.value());
        }
        break;
    }
    }
}

QByteArray StandardMessageCodec::encode(const Value& value) {
    QByteArray out;
    write(out, value);
    return out;
}

DecodeResult StandardMessageCodec::decode(const QByteArray& bytes) {
    DecodeResult result;
    if (bytes.size() > maxMessageBytes) {
        result.error = QStringLiteral("message too large");
        return result;
    }
    Reader reader(bytes);
    auto value = reader.read(&result.error);
    if (!value)
        return result;
    // The value is handed over only once the whole message is used up, so a result with an error
    // carries no value.
    if (!reader.atEnd()) {
        result.error = QStringLiteral("trailing bytes after value");
        return result;
    }
    result.value = std::move(value);
    return result;
}

bool StandardMessageCodec::Reader::take(void* out, qsizetype n) {
    // Comparing with the bytes that remain, instead of adding n to the position, cannot overflow.
    // On failure the position stays where it was.
    if (n < 0 || data_.size() - pos_ < n)
        return false;
    std::memcpy(out, data_.constData() + pos_, size_t(n));
    pos_ += n;
    return true;
}

bool StandardMessageCodec::Reader::align(int n) {
    const qsizetype mod = pos_ % n;
    if (!mod)
        return true;
    // Mirrors writeAlignment(): at position 2 with n = 8 it skips 6 bytes. Their contents are not
    // checked.
    const qsizetype skip = n - mod;
    if (data_.size() - pos_ < skip)
        return false;
    pos_ += skip;
    return true;
}

bool StandardMessageCodec::Reader::readSize(quint32* size) {
    quint8 first;
    if (!take(&first, 1))
        return false;
    // Mirrors writeSize(), but does not insist on the shortest form: 254, 5, 0 reads as 5.
    if (first < 254) {
        *size = first;
        return true;
    }
    if (first == 254) {
        char buf[2];
        if (!take(buf, 2))
            return false;
        *size = qFromLittleEndian<quint16>(buf);
        return true;
    }
    char buf[4];
    if (!take(buf, 4))
        return false;
    *size = qFromLittleEndian<quint32>(buf);
    return true;
}

std::optional<Value> StandardMessageCodec::Reader::read(QString* error) {
    // Checked here as well as in decode(), because MethodCodec uses a Reader directly.
    if (data_.size() > maxMessageBytes) {
        *error = QStringLiteral("message too large");
        return std::nullopt;
    }
    return readValue(0, error);
}

std::optional<Value> StandardMessageCodec::Reader::readValue(int depth, QString* error) {
    auto fail = [error](const char* why) -> std::optional<Value> {
        *error = QString::fromLatin1(why);
        return std::nullopt;
    };
    // The outermost value has depth 0 and a value at exactly maxDepth is still read. The limit
    // keeps a deeply nested message from exhausting the stack through recursion.
    if (depth > maxDepth)
        return fail("nesting too deep");
    quint8 tag;
    if (!take(&tag, 1))
        return fail("truncated: missing type tag");
    switch (tag) {
    case TagNull:
        return Value();
    case TagTrue:
        return Value(true);
    case TagFalse:
        return Value(false);
    case TagInt32: {
        char buf[4];
        if (!take(buf, 4))
            return fail("truncated int32");
        return Value(qint64(qFromLittleEndian<qint32>(buf)));
    }
    case TagInt64: {
        char buf[8];
        if (!take(buf, 8))
            return fail("truncated int64");
        return Value(qFromLittleEndian<qint64>(buf));
    }
    case TagDouble: {
        char buf[8];
        // The alignment must be skipped before the bytes are taken, in the order write() laid them
        // down.
        if (!align(8) || !take(buf, 8))
            return fail("truncated double");
        const quint64 bits = qFromLittleEndian<quint64>(buf);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return Value(d);
    }
    case TagString: {
        quint32 size;
        if (!readSize(&size))
            return fail("truncated string size");
        // The text is read straight from the buffer, not through take(), so this check is what
        // keeps it within the message. The position is likewise moved by hand below.
        if (qsizetype(size) > data_.size() - pos_)
            return fail("truncated string");
        // Invalid UTF-8 does not fail the message: Qt puts replacement characters in its place.
        QString s = QString::fromUtf8(data_.constData() + pos_, qsizetype(size));
        pos_ += size;
        return Value(s);
    }
    case TagList: {
        quint32 size;
        if (!readSize(&size))
            return fail("truncated list size");
        // Every element takes at least one byte: a larger count is a lie, not an allocation.
        if (qsizetype(size) > data_.size() - pos_)
            return fail("list longer than the message");
        Value::List list;
        list.reserve(size);
        for (quint32 i = 0; i < size; ++i) {
            auto v = readValue(depth + 1, error);
            // The nested call has already set the error, so it is passed up unchanged and the
            // partly filled list is discarded.
            if (!v)
                return std::nullopt;
            list.append(std::move(*v));
        }
        return Value(std::move(list));
    }
    case TagMap: {
        quint32 size;
        if (!readSize(&size))
            return fail("truncated map size");
        // A pair needs at least two bytes, one for the key's tag and one for the value's. With 5
        // bytes left, a count of 2 passes (4 bytes) and a count of 3 fails (6 bytes).
        if (qsizetype(size) * 2 > data_.size() - pos_)
            return fail("map longer than the message");
        Value::Map map;
        for (quint32 i = 0; i < size; ++i) {
            auto key = readValue(depth + 1, error);
            if (!key)
                return std::nullopt;
            // Keys are read as ordinary values, so a key of another type is well formed up to here
            // and has to be refused explicitly.
            if (!key->isString())
                return fail("map key is not text");
            auto v = readValue(depth + 1, error);
            if (!v)
                return std::nullopt;
            map.insert(key->toString(), std::move(*v));
        }
        return Value(std::move(map));
    }
    default:
        // The length of an unknown value cannot be known, so it cannot be skipped and the whole
        // read fails.
        return fail("unknown type tag");
    }
}

} // namespace tarvo::engine
