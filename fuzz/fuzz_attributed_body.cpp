// The typed-stream archive of a message's attributed body, read from the Messages database.
#include "fuzz_check.h"
#include "imessage/attributed_body.h"

#include <QString>

using namespace tarvo::host;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto text = extractPlaintext(bytes)) {
        tarvo::fuzz::check(!text->empty() || bytes.empty(), "only no bytes give no text");
        tarvo::fuzz::check(isValidUtf8(*text), "extracted text is UTF-8");
    }
    // The validator and Qt's decoder agree on what is UTF-8.
    const QByteArray raw = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    if (isValidUtf8(bytes))
        tarvo::fuzz::check(QString::fromUtf8(raw).toUtf8() == raw, "valid UTF-8 round-trips");
    return 0;
}
