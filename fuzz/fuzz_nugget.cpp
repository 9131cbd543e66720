// The nugget message a workspace page posts to the native side.
#include "fuzz_check.h"
#include "ui/nugget/nugget_parser.h"

using namespace tarvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString message = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto nugget = parseNuggetMessage(message)) {
        fuzz::check(nuggetScaleFromName(nuggetScaleName(nugget->scale)) == nugget->scale,
                    "the scale names itself");
    }
    return 0;
}
