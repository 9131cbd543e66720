// The grammar of tarvo:// and web links, as a link handed to the app on its command line.
#include "base/clock.h"
#include "fuzz_check.h"
#include "native/deep_link_service.h"

#include <QUrl>

using namespace tarvo;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const Clock clock;
    // Strict mode turns a malformed link into an empty, invalid QUrl, while tolerant mode tries to
    // repair it, so one input can exercise the parser with two different links.
    for (const auto mode : {QUrl::TolerantMode, QUrl::StrictMode}) {
        const QUrl uri(text, mode);
        const TarvoDeepLinkAction action = DeepLinkService::parse(uri, clock);
        fuzz::check(!action.path.isEmpty(), "a link always leads somewhere");
        fuzz::check(DeepLinkService::routeFor(uri) == action.path, "the route is the parsed path");
        const QString pathAndQuery = DeepLinkService::pathAndQuery(uri);
        // A link without a query passes too, since every string ends with the empty one.
        fuzz::check(pathAndQuery.endsWith(DeepLinkService::querySuffix(uri)),
                    "the query follows the path");
        // The results of these three calls are dropped: they run only so that a crash on odd input
        // shows up.
        DeepLinkService::queryParameters(uri);
        DeepLinkService::channelFromPath(uri.path(QUrl::FullyEncoded));
        DeepLinkService::isTarvoHttpHost(uri.host());
    }
    return 0;
}
