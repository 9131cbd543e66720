#pragma once

#include "native/tarvo_deep_link_action.h"

#include <QMap>
#include <QString>
#include <QUrl>
#include <optional>

namespace tarvo {

// The grammar of tarvo:// links, the platform's web links and notification payloads.
class DeepLinkService {
public:
    using QueryParameters = QMap<QString, QString>;

    // Never fails: a link nothing else matches navigates to "/".
    static TarvoDeepLinkAction parse(const QUrl& uri, const Clock& clock);
    static QString routeFor(const QUrl& uri);

    static bool isTarvoHttpHost(const QString& host);
    static std::optional<QString> channelFromPath(const QString& path);

    // The path ("/" when empty) followed by querySuffix.
    static QString pathAndQuery(const QUrl& uri);
    // "?" and the query when the link has one, else empty.
    static QString querySuffix(const QUrl& uri);

    // Form-decoded ("+" and %XX) query parameters; the last of a repeated key wins.
    static QueryParameters queryParameters(const QUrl& uri);
};

} // namespace tarvo
