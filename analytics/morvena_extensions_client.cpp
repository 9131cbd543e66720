/*
 * Fetches the site's extension runtime over HTTP and decodes it strictly. fetchRuntime builds the
 * URL, awaits the answer and passes it through decode to fromJson, where one member of the wrong
 * type rejects the whole answer. Failures end as an empty runtime, so a caller cannot tell them
 * from an answer without content. Nothing is cached here: each call sends a new request when there
 * is an HTTP client.
 */
#include "morvena_extensions_client.h"

#include "base/json_member.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace tarvo {

namespace {

const MorvenaHttpHeaders kRuntimeHeaders{
    {QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")}};

std::optional<MorvenaExtensionsRuntime> decode(const MorvenaHttpResponse& response) {
    if (!response.error.isEmpty() || response.status < 200 || response.status > 299)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(response.body);
    // An empty body or broken JSON yields a null document, which is not an object and so ends here
    // as well.
    if (!doc.isObject())
        return std::nullopt;
    return MorvenaExtensionsRuntime::fromJson(doc.object());
}

} // namespace

std::optional<MorvenaExtensionsRuntime>
MorvenaExtensionsRuntime::fromJson(const QJsonObject& json) {
    MorvenaExtensionsRuntime r;
    const QJsonValue list = json.value(QStringLiteral("extensions"));
    // A missing or null list counts as no extensions; any other type that is not an array is an
    // error.
    if (!list.isUndefined() && !list.isNull()) {
        if (!list.isArray())
            return std::nullopt;
        for (const QJsonValue& item : list.toArray()) {
            if (!item.isObject())
                return std::nullopt;
            const QJsonObject o = item.toObject();
            MorvenaExtension e;
            if (!readJsonText(o, QStringLiteral("id"), e.id) ||
                !readJsonText(o, QStringLiteral("type"), e.type) ||
                !readJsonText(o, QStringLiteral("name"), e.name) ||
                !readJsonInteger(o, QStringLiteral("priority"), e.priority))
                return std::nullopt;
            const QJsonValue config = o.value(QStringLiteral("config"));
            if (!config.isUndefined() && !config.isNull() && !config.isObject())
                return std::nullopt;
            // After the check above this is an object, absent or null, and the last two convert to
            // an empty object.
            e.config = config.toObject();
            r.extensions.append(e);
        }
    }
    if (!readJsonText(json, QStringLiteral("site_id"), r.siteId) ||
        !readJsonText(json, QStringLiteral("path"), r.path) ||
        !readJsonText(json, QStringLiteral("version"), r.version) ||
        !readJsonInteger(json, QStringLiteral("ttl_seconds"), r.ttlSeconds))
        return std::nullopt;
    return r;
}

MorvenaExtensionsClient::MorvenaExtensionsClient(MorvenaConfig config,
                                                 std::unique_ptr<MorvenaHttp> http)
    : config_(std::move(config))
    , http_(std::move(http)) {}

QUrl MorvenaExtensionsClient::runtimeUrl() const {
    // The base is worked out on each call, so a currentApiOrigin that changes takes effect at the
    // next request. It comes without its trailing slash, so the path adds the only one.
    QUrl url(config_.normalizedApiBase() + QStringLiteral("/api/v1/extensions/runtime"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("site_id"), config_.siteId);
    query.addQueryItem(QStringLiteral("path"), QStringLiteral("/"));
    url.setQuery(query);
    return url;
}

QCoro::Task<MorvenaExtensionsRuntime> MorvenaExtensionsClient::fetchRuntime() {
    // The client is built without HTTP when the app gave no factory or the factory returned null.
    if (!http_)
        co_return MorvenaExtensionsRuntime{};
    const MorvenaHttpResponse response =
        co_await http_->get(runtimeUrl(), kRuntimeHeaders, config_.runtimeTimeoutMs);
    co_return decode(response).value_or(MorvenaExtensionsRuntime{});
}

} // namespace tarvo
