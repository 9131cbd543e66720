// The release manifest fetched from the product's site.
#include "fuzz_check.h"
#include "updates/release_manifest.h"

using namespace tarvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Wraps the fuzzer's buffer without copying it, so bytes must not be used after this call
    // returns.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto json = decodeManifestJson(bytes);
    // Refused input is an ordinary outcome; the properties below apply only to a manifest that
    // parsed.
    if (!json)
        return 0;
    const auto manifest = parseReleaseManifest(*json);
    if (!manifest)
        return 0;
    fuzz::check(!manifest->version.trimmed().isEmpty(), "a manifest has a version");
    fuzz::check(!manifest->label().isEmpty(), "a release has a label");
    const QString local = QStringLiteral("1.4.2");
    fuzz::check(compareVersion(manifest->version, manifest->version) == 0,
                "a version equals itself");
    // Swapping the arguments must give the exact negation, not just another sign: 1 one way
    // requires -1 the other.
    fuzz::check(compareVersion(local, manifest->version) ==
                    -compareVersion(manifest->version, local),
                "versions compare both ways alike");
    fuzz::check(
        !remoteIsNewer(manifest->version, manifest->build, manifest->version, manifest->build),
        "a release is not newer than itself");
    return 0;
}
