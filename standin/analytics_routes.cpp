/*
 * Answers two analytics paths from memory: one takes event batches, the other returns a fixed set
 * of extensions. A batch is fully checked before it touches the shared state, then either refused
 * by a planned failure or accepted. Both outcomes are kept in analyticsBatches with their status,
 * but only accepted events reach analyticsEvents. A path that isn't handled here yields no
 * response, which leaves the decision to the caller.
 */
#include "analytics_routes.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tarvo::standin {

namespace {

HttpResponse batch(StandinState& state, const HttpRequest& request) {
    const JsonBody body = parseJsonBody(request.body);
    if (body.failure)
        return *body.failure;
    const QJsonValue events = body.value.toObject().value(QStringLiteral("events"));
    if (!body.value.isObject() || !events.isArray())
        return HttpResponse::error(400, QStringLiteral("\"events\" must be an array"));
    // One bad event rejects the whole batch, and nothing has been recorded by then. An empty array
    // passes and is accepted with a count of 0.
    for (const QJsonValue& e : events.toArray()) {
        if (!e.isObject() || !e.toObject().value(QStringLiteral("event")).isString())
            return HttpResponse::error(
                400, QStringLiteral("Each event must be an object with a text \"event\""));
    }
    // Capped like the request log; tests read recent batches, not all history.
    if (state.analyticsBatches.size() >= 2000)
        state.analyticsBatches.removeFirst();
    // Malformed batches have already returned, so they don't use up a planned failure.
    if (state.analyticsFailure) {
        // Copied first, because the reset below destroys the object that holds it.
        const int status = state.analyticsFailure->status;
        // With times at 2, the first batch lowers it to 1 and the second to 0, which clears the
        // failure, so the third is accepted. A count that starts at zero or below is not lowered
        // here, and the failure stays in force.
        if (state.analyticsFailure->times > 0 && --state.analyticsFailure->times == 0)
            state.analyticsFailure.reset();
        state.analyticsBatches.append({QDateTime::currentDateTimeUtc(), status, events.toArray()});
        return HttpResponse::error(status, QStringLiteral("Batch refused by the control API"));
    }
    state.analyticsBatches.append({QDateTime::currentDateTimeUtc(), 200, events.toArray()});
    // The cap applies per event, not per batch. With 4995 events kept, a batch of 10 fills the
    // list with its first five, and each of the other five pushes out the oldest one.
    for (const QJsonValue& e : events.toArray()) {
        if (state.analyticsEvents.size() >= 5000)
            state.analyticsEvents.removeFirst();
        state.analyticsEvents.append(e);
    }
    return HttpResponse::json(200,
                              QJsonObject{{QStringLiteral("accepted"), events.toArray().size()}});
}

HttpResponse runtime(const HttpRequest& request) {
    const QString siteId = request.queryValue(QStringLiteral("site_id"));
    if (siteId.isEmpty())
        return HttpResponse::error(400, QStringLiteral("\"site_id\" is required"));
    // A missing path and an empty one both count as the root.
    const QString path = request.queryValue(QStringLiteral("path")).isEmpty()
                             ? QStringLiteral("/")
                             : request.queryValue(QStringLiteral("path"));
    const QJsonArray extensions{
        QJsonObject{{QStringLiteral("id"), QStringLiteral("ext-scroll-depth")},
                    {QStringLiteral("type"), QStringLiteral("tracker")},
                    {QStringLiteral("name"), QStringLiteral("Scroll depth")},
                    {QStringLiteral("priority"), 10},
                    {QStringLiteral("config"),
                     QJsonObject{{QStringLiteral("thresholds"), QJsonArray{25, 50, 75, 100}}}}},
        QJsonObject{{QStringLiteral("id"), QStringLiteral("ext-web-vitals")},
                    {QStringLiteral("type"), QStringLiteral("metrics")},
                    {QStringLiteral("name"), QStringLiteral("Web vitals")},
                    {QStringLiteral("priority"), 5}}};
    // The site and path are echoed back, while the extensions are the same for each site.
    return HttpResponse::json(200,
                              QJsonObject{{QStringLiteral("site_id"), siteId},
                                          {QStringLiteral("path"), path},
                                          {QStringLiteral("version"), QStringLiteral("2026.12.1")},
                                          {QStringLiteral("ttl_seconds"), 300},
                                          {QStringLiteral("extensions"), extensions}});
}

} // namespace

std::optional<HttpResponse> handleAnalyticsRoute(StandinState& state, const HttpRequest& request) {
    // The path is matched before the method, so a wrong method on a known path gives 405 rather
    // than no response.
    if (request.path == u"/api/analytics/batch") {
        return request.method == "POST" ? batch(state, request)
                                        : HttpResponse::error(405, QStringLiteral("Use POST"));
    }
    if (request.path == u"/api/v1/extensions/runtime") {
        return request.method == "GET" ? runtime(request)
                                       : HttpResponse::error(405, QStringLiteral("Use GET"));
    }
    return std::nullopt;
}

} // namespace tarvo::standin
