// The loopback API's request reading: bytes as they arrive from a client, in pieces whose sizes
// the input's first byte chooses, then the request parsed from what was kept.
#include "fuzz_check.h"
#include "imessage/http_request.h"
#include "imessage/request_reader.h"

using namespace tarvo::host;

namespace {

// Appends until the reader is complete, as the server reads.
RequestReader readAll(const char* data, qsizetype size, qsizetype piece) {
    RequestReader reader;
    for (qsizetype at = 0; at < size && !reader.isComplete(); at += piece)
        reader.append(data + at, std::min(piece, size - at));
    return reader;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const qsizetype piece = qsizetype(data[0] % 16) + 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const qsizetype length = qsizetype(size - 1);

    const RequestReader whole = readAll(bytes, length, length > 0 ? length : 1);
    const RequestReader pieces = readAll(bytes, length, piece);
    tarvo::fuzz::check(pieces.bytes().size() <= RequestReader::maxRequestBytes,
                       "the reader keeps no more than the cap");
    tarvo::fuzz::check(whole.isComplete() == pieces.isComplete(),
                       "how bytes are split does not change completion");
    tarvo::fuzz::check(whole.fault() == pieces.fault(),
                       "how bytes are split does not change the fault");

    const HttpRequest request = parseHttpRequest(pieces.bytes());
    tarvo::fuzz::check(!request.method.isEmpty(), "a request has a method");
    parseQuery(request.body);
    return 0;
}
