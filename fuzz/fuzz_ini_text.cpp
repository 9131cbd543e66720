// The preference file as read from disk: whatever it holds, reading never fails hard, and what
// was read writes out as a clean file that reads back as the same values.
#include "fuzz_check.h"
#include "platform/preferences/ini_text.h"

using namespace tarvo::platform;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tarvo::fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const IniParse parsed = parseIni(bytes);
    const QByteArray written = serializeIni(parsed.values);
    const IniParse again = parseIni(written);
    tarvo::fuzz::check(again.clean, "what the store writes reads back cleanly");
    tarvo::fuzz::check(again.values == parsed.values, "values survive a write and a read");
    tarvo::fuzz::check(serializeIni(again.values) == written, "a second write is the same");
    return 0;
}
