#pragma once

#include "value.h"

#include <QByteArray>
#include <optional>

namespace tarvo::engine {

struct MethodCall {
    QString method;
    Value arguments;
};

// What a method call came back with. An empty reply on the wire means "not implemented": what a
// channel with no handler, or a handler that does not know the method, answers.
struct MethodReply {
    enum class Kind { Success, Error, NotImplemented };
    Kind kind = Kind::NotImplemented;
    Value value; // Success
    QString errorCode;
    QString errorMessage;
    Value errorDetails;

    static MethodReply success(Value v) { return {Kind::Success, std::move(v), {}, {}, {}}; }
    static MethodReply error(QString code, QString message = {}, Value details = {}) {
        return {Kind::Error, {}, std::move(code), std::move(message), std::move(details)};
    }
    static MethodReply notImplemented() { return {}; }

    bool isSuccess() const { return kind == Kind::Success; }
    bool isError() const { return kind == Kind::Error; }
    bool isNotImplemented() const { return kind == Kind::NotImplemented; }
};

// Method calls and reply envelopes on top of the standard message codec.
class MethodCodec {
public:
    static QByteArray encodeMethodCall(const MethodCall& call);
    static std::optional<MethodCall> decodeMethodCall(const QByteArray& bytes);

    static QByteArray encodeSuccessEnvelope(const Value& value);
    static QByteArray encodeErrorEnvelope(const QString& code, const QString& message,
                                          const Value& details);
    static QByteArray encodeReply(const MethodReply& reply);
    // A malformed envelope decodes to an error reply with code "decode_error".
    static MethodReply decodeEnvelope(const QByteArray& bytes);
};

} // namespace tarvo::engine
