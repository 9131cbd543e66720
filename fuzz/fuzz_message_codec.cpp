// The standard message codec and the method envelopes on top of it: what crosses between the
// app and the host. A decoded value encodes to bytes that decode to the same value.
#include "engine/method_codec.h"
#include "engine/standard_message_codec.h"
#include "fuzz_check.h"

using namespace tarvo::engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const DecodeResult decoded = StandardMessageCodec::decode(bytes);
    if (decoded.ok()) {
        const QByteArray encoded = StandardMessageCodec::encode(*decoded.value);
        const DecodeResult again = StandardMessageCodec::decode(encoded);
        tarvo::fuzz::check(again.ok(), "an encoded value decodes");
        // Bytes, not values: NaN never equals itself.
        tarvo::fuzz::check(StandardMessageCodec::encode(*again.value) == encoded,
                           "decode and encode are inverse");
    } else {
        tarvo::fuzz::check(!decoded.error.isEmpty(), "a refused message says why");
    }

    if (const auto call = MethodCodec::decodeMethodCall(bytes)) {
        const auto again = MethodCodec::decodeMethodCall(MethodCodec::encodeMethodCall(*call));
        tarvo::fuzz::check(again && again->method == call->method, "a method call round-trips");
    }
    const MethodReply reply = MethodCodec::decodeEnvelope(bytes);
    const MethodReply again = MethodCodec::decodeEnvelope(MethodCodec::encodeReply(reply));
    tarvo::fuzz::check(again.kind == reply.kind, "a reply keeps its kind");
    return 0;
}
