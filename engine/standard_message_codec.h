#pragma once

#include "value.h"

#include <QByteArray>
#include <optional>

namespace tarvo::engine {

struct DecodeResult {
    std::optional<Value> value;
    QString error; // set when value is empty
    bool ok() const { return value.has_value(); }
};

// The standard message codec: a tagged, little-endian binary form of Value. Decoding is
// bounds-checked everywhere; garbage, truncated, trailing or oversized input is an error.
class StandardMessageCodec {
public:
    static constexpr qsizetype maxMessageBytes = 64 * 1024 * 1024;
    static constexpr int maxDepth = 128;

    static QByteArray encode(const Value& value);
    static DecodeResult decode(const QByteArray& bytes);

    // Incremental pieces, used by the method codec to read several values from one buffer.
    class Reader {
    public:
        explicit Reader(const QByteArray& bytes)
            : data_(bytes) {}
        std::optional<Value> read(QString* error);
        bool atEnd() const { return pos_ >= data_.size(); }

    private:
        std::optional<Value> readValue(int depth, QString* error);
        bool readSize(quint32* size);
        bool take(void* out, qsizetype n);
        bool align(int n);
        const QByteArray& data_;
        qsizetype pos_ = 0;
    };
    static void write(QByteArray& out, const Value& value);
};

} // namespace tarvo::engine
