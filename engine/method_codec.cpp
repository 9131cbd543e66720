/*
 * Lays out method calls and their replies as bytes on top of StandardMessageCodec. A call is the
 * method name followed by the arguments; a reply envelope is a tag byte, 0 before a single value
 * or 1 before an error's code, message and details. A reply that is not implemented has no bytes
 * at all. The decoders read one value after another through a single Reader and reject bytes left
 * over at the end.
 */
#include "method_codec.h"

#include "standard_message_codec.h"

namespace tarvo::engine {

QByteArray MethodCodec::encodeMethodCall(const MethodCall& call) {
    QByteArray out;
    StandardMessageCodec::write(out, Value(call.method));
    StandardMessageCodec::write(out, call.arguments);
    return out;
}

std::optional<MethodCall> MethodCodec::decodeMethodCall(const QByteArray& bytes) {
    StandardMessageCodec::Reader reader(bytes);
    QString error;
    auto method = reader.read(&error);
    if (!method || !method->isString())
        return std::nullopt;
    auto args = reader.read(&error);
    // The arguments may be null but not absent: encodeMethodCall() writes a null value as one
    // byte, so a message that stops after the name is malformed.
    if (!args || !reader.atEnd())
        return std::nullopt;
    return MethodCall{method->toString(), std::move(*args)};
}

QByteArray MethodCodec::encodeSuccessEnvelope(const Value& value) {
    QByteArray out(1, '\0');
    // Written into the buffer that already holds the tag, so padding counts it. For a double, the
    // tag is at 0, the type at 1, padding at 2 to 7 and the number at 8 to 15.
    StandardMessageCodec::write(out, value);
    return out;
}

QByteArray MethodCodec::encodeErrorEnvelope(const QString& code, const QString& message,
                                            const Value& details) {
    QByteArray out(1, '\1');
    StandardMessageCodec::write(out, Value(code));
    // A null string travels as a null value, while an empty string that is not null travels as
    // text.
    StandardMessageCodec::write(out, message.isNull() ? Value() : Value(message));
    StandardMessageCodec::write(out, details);
    return out;
}

QByteArray MethodCodec::encodeReply(const MethodReply& reply) {
    switch (reply.kind) {
    case MethodReply::Kind::Success:
        return encodeSuccessEnvelope(reply.value);
    case MethodReply::Kind::Error:
        return encodeErrorEnvelope(reply.errorCode, reply.errorMessage, reply.errorDetails);
    case MethodReply::Kind::NotImplemented:
        break;
    }
    return {};
}

MethodReply MethodCodec::decodeEnvelope(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return MethodReply::notImplemented();
    const auto malformed = [] {
        return MethodReply::error(QStringLiteral("decode_error"),
                                  QStringLiteral("malformed reply envelope"));
    };
    // The tag byte precedes the codec's values. Reading it as a null value keeps the reader on
    // the same buffer, so double alignment stays relative to the start of the message.
    const char tag = bytes.at(0);
    QByteArray body = bytes;
    // Overwriting the tag detaches this copy, so the caller's bytes keep theirs.
    body[0] = char(0);
    StandardMessageCodec::Reader r(body);
    QString error;
    if (!r.read(&error))
        return malformed();
    if (tag == 0) {
        auto v = r.read(&error);
        if (!v || !r.atEnd())
            return malformed();
        return MethodReply::success(std::move(*v));
    }
    if (tag == 1) {
        auto code = r.read(&error);
        // Each read runs just when the one before it succeeded, so testing details below covers
        // all three.
        auto message = code ? r.read(&error) : std::nullopt;
        auto details = message ? r.read(&error) : std::nullopt;
        if (!details || !r.atEnd() || !code->isString())
            return malformed();
        return MethodReply::error(code->toString(), message->toString(), std::move(*details));
    }
    return malformed();
}

} // namespace tarvo::engine
