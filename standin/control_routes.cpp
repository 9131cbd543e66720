/*
 * Answers control requests by matching a whole path and a method, then reading or changing the
 * shared StandinState. handleControlRoute is the entry point and passes longer actions to the
 * helpers above it. Apart from the manifest, request bodies go through objectBody first, which
 * yields either a JSON object or a finished error answer; that answer is returned before the state
 * is touched. Nothing is kept here between calls.
 */
#include "control_routes.h"

#include "web_routes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvo::standin {

namespace {

// A blank body counts as {}, so a POST whose fields are all optional can go without one;
// parseJsonBody alone would answer 400. Callers must test the variant for HttpResponse before they
// call std::get, which throws on the wrong alternative.
std::variant<QJsonObject, HttpResponse> objectBody(const HttpRequest& request) {
    const JsonBody body = parseJsonBody(request.body.trimmed().isEmpty() ? "{}" : request.body);
    if (body.failure)
        return *body.failure;
    // Arrays parse without failure, so they are turned away here: [1] gets this 400.
    if (!body.value.isObject())
        return HttpResponse::error(400, QStringLiteral("Request body must be a JSON object"));
    return body.value.toObject();
}

HttpResponse addOverride(StandinState& state, const HttpRequest& request) {
    auto body = objectBody(request);
    if (auto* failure = std::get_if<HttpResponse>(&body))
        return *failure;
    const auto added = state.overrides.add(std::get<QJsonObject>(body));
    if (const auto* message = std::get_if<QString>(&added))
        return HttpResponse::error(400, *message);
    return HttpResponse::json(201, QJsonObject{{QStringLiteral("id"), std::get<int>(added)}});
}

HttpResponse addEscalation(StandinState& state, const HttpRequest& request) {
    auto body = objectBody(request);
    if (auto* failure = std::get_if<HttpResponse>(&body))
        return *failure;
    // The demo user's e-mail and id are only defaults: the store uses them when the body names
    // neither userEmail nor userId.
    const auto added = state.escalations.add(std::get<QJsonObject>(body), state.demoUser().email,
                                             state.demoUser().id);
    if (const auto* message = std::get_if<QString>(&added))
        return HttpResponse::error(400, *message);
    // toJson leaves out the addressee, so this answer does not show whom the item went to; the GET
    // route adds those two fields.
    return HttpResponse::json(201, std::get<Escalation>(added).toJson());
}

HttpResponse issueCode(StandinState& state, const HttpRequest& request) {
    auto body = objectBody(request);
    if (auto* failure = std::get_if<HttpResponse>(&body))
        return *failure;
    const QJsonObject o = std::get<QJsonObject>(body);
    const QString email = o.value(QStringLiteral("email")).toString();
    // A missing or non-text email reads as empty and picks the demo user; any other value has to
    // find a user, or the answer is 404.
    const auto user = email.isEmpty() ? std::optional(state.demoUser()) : state.userByEmail(email);
    if (!user)
        return HttpResponse::error(404, QStringLiteral("No demo user with the e-mail \"") + email +
                                            u'"');
    QString host = normaliseHost(o.value(QStringLiteral("workspaceHost")).toString());
    if (host.isEmpty())
        host = state.hosts.defaultWorkspace;
    // toString falls back to /~general only when path is missing or not text. safeCallbackPath
    // then deals with the text itself, so //other/x ends as /~general too.
    const QString link = authCompleteLink(
        state, *user,
        safeCallbackPath(o.value(QStringLiteral("path")).toString(QStringLiteral("/~general"))),
        host);
    // The code is read back out of the finished link, so both fields carry the same code rather
    // than two issued separately.
    const QUrlQuery q(QUrl(link).query());
    return HttpResponse::json(
        201, QJsonObject{{QStringLiteral("code"), q.queryItemValue(QStringLiteral("code"))},
                         {QStringLiteral("email"), user->email},
                         {QStringLiteral("userId"), user->id},
                         {QStringLiteral("name"), user->name},
                         {QStringLiteral("link"), link}});
}

HttpResponse escalations(const StandinState& state) {
    QJsonArray items;
    for (const Escalation& e : state.escalations.all()) {
        QJsonObject o = e.toJson();
        o.insert(QStringLiteral("userEmail"), e.userEmail);
        o.insert(QStringLiteral("userId"), e.userId);
        items.append(o);
    }
    return HttpResponse::json(200, QJsonObject{{QStringLiteral("items"), items}});
}

HttpResponse setAnalyticsFailure(StandinState& state, const HttpRequest& request) {
    auto body = objectBody(request);
    if (auto* failure = std::get_if<HttpResponse>(&body))
        return *failure;
    const QJsonObject o = std::get<QJsonObject>(body);
    const QJsonValue status = o.value(QStringLiteral("status"));
    const QJsonValue times = o.value(QStringLiteral("times"));
    // toInt gives 0 for a number that is not whole, so 503.5 fails the lower bound just as 99
    // does, while 100 and 599 pass.
    if (!status.isDouble() || status.toInt() < 100 || status.toInt() > 599)
        return HttpResponse::error(400, QStringLiteral("\"status\" must be an HTTP status"));
    // times may be left out, but when present it must be a whole number of at least 1: null, 0 and
    // 1.5 are refused. That leaves 0 free to be stored below for "not given".
    if (!times.isUndefined() && (!times.isDouble() || times.toInt() < 1))
        return HttpResponse::error(400, QStringLiteral("\"times\" must be a positive number"));
    state.analyticsFailure = AnalyticsFailure{status.toInt(), times.toInt(0)};
    return HttpResponse::json(200, QJsonObject{{QStringLiteral("status"), status.toInt()},
                                               {QStringLiteral("times"), times.toInt(0)}});
}

HttpResponse analyticsBatches(const StandinState& state) {
    QJsonArray batches;
    for (const AnalyticsBatch& b : state.analyticsBatches) {
        batches.append(QJsonObject{{QStringLiteral("at"), b.at.toString(Qt::ISODateWithMs)},
                                   {QStringLiteral("status"), b.status},
                                   {QStringLiteral("events"), b.events}});
    }
    return HttpResponse::json(200, QJsonObject{{QStringLiteral("batches"), batches}});
}

} // namespace

// A branch returns only when the method fits as well as the path. PUT /control/routes enters its
// block, matches nothing there, falls through the remaining tests and gets the final 404, not a
// 405. A new route has to return from inside its own branch, or it ends in that 404 too.
HttpResponse handleControlRoute(StandinState& state, const HttpRequest& request,
                                const QString& caFile) {
    const QString& path = request.path;
    const QByteArray& m = request.method;
    if (path == u"/control/health" && m == "GET") {
        return HttpResponse::json(
            200, QJsonObject{{QStringLiteral("ok"), true},
                             {QStringLiteral("port"), state.port},
                             {QStringLiteral("caFile"), caFile},
                             {QStringLiteral("hosts"),
                              QJsonArray::fromStringList(state.hosts.certificateNames())}});
    }
    if (path == u"/control/ca.pem" && m == "GET") {
        QFile f(caFile);
        if (!f.open(QIODevice::ReadOnly))
            return HttpResponse::error(500, QStringLiteral("Cannot read ") + caFile);
        HttpResponse r;
        r.setHeader("Content-Type", "application/x-pem-file");
        r.body = f.readAll();
        return r;
    }
    if (path == u"/control/routes") {
        if (m == "POST")
            return addOverride(state, request);
        if (m == "GET")
            return HttpResponse::json(
                200, QJsonObject{{QStringLiteral("routes"), state.overrides.toJson()}});
        if (m == "DELETE") {
            state.overrides.clear();
            return HttpResponse::json(200, QJsonObject{{QStringLiteral("ok"), true}});
        }
    }
    if (path == u"/control/escalations") {
        if (m == "POST")
            return addEscalation(state, request);
        if (m == "GET")
            return escalations(state);
        if (m == "DELETE") {
            // Clearing leaves the store's id counter alone: once esc-1 and esc-2 are removed, the
            // next generated id is esc-3.
            state.escalations.clear();
            return HttpResponse::json(200, QJsonObject{{QStringLiteral("ok"), true}});
        }
    }
    if (path == u"/control/requests") {
        if (m == "GET") {
            // The host filter is brought to the same form as HttpRequest::host, so App.Test:8443
            // is looked up as app.test. A parameter that is absent arrives as an empty text.
            return HttpResponse::json(
                200, QJsonObject{{QStringLiteral("requests"),
                                  state.log.toJson(
                                      normaliseHost(request.queryValue(QStringLiteral("host"))),
                                      request.queryValue(QStringLiteral("path")))}});
        }
        if (m == "DELETE") {
            state.log.clear();
            return HttpResponse::json(200, QJsonObject{{QStringLiteral("ok"), true}});
        }
    }
    if (path == u"/control/codes" && m == "POST")
        return issueCode(state, request);
    if (path == u"/control/sessions" && m == "DELETE") {
        state.sessions.clear();
        return HttpResponse::json(200, QJsonObject{{QStringLiteral("ok"), true}});
    }
    if (path == u"/control/push-tokens" && m == "GET")
        return HttpResponse::json(200, QJsonObject{{QStringLiteral("tokens"), state.pushTokens}});
    if (path == u"/control/push" && m == "POST") {
        auto body = objectBody(request);
        if (auto* failure = std::get_if<HttpResponse>(&body))
            return *failure;
        const QJsonObject o = std::get<QJsonObject>(body);
        if (!o.value(QStringLiteral("message")).isObject())
            return HttpResponse::error(400, QStringLiteral("\"message\" must be a JSON object"));
        // The message is serialised again in compact form, so deliver gets equal JSON but not the
        // posted bytes: spacing and key order can change. An endpoint that is missing or not text
        // is passed on as an empty text.
        const int sent = state.pushDelivery.deliver(
            state.pushTokens, o.value(QStringLiteral("endpoint")).toString(),
            QJsonDocument(o.value(QStringLiteral("message")).toObject())
                .toJson(QJsonDocument::Compact));
        return HttpResponse::json(200, QJsonObject{{QStringLiteral("sent"), sent}});
    }
    if (path == u"/control/analytics-events" && m == "GET")
        return HttpResponse::json(200,
                                  QJsonObject{{QStringLiteral("events"), state.analyticsEvents}});
    if (path == u"/control/analytics-batches") {
        if (m == "GET")
            return analyticsBatches(state);
        if (m == "DELETE") {
            // Batches and events feed separate GET routes, so both are emptied; clearing one alone
            // would leave the other route showing old data.
            state.analyticsBatches.clear();
            state.analyticsEvents = {};
            return HttpResponse::json(200, QJsonObject{{QStringLiteral("ok"), true}});
        }
    }
    if (path == u"/control/analytics-failure") {
        if (m == "POST")
            return setAnalyticsFailure(state, request);
        if (m == "DELETE") {
            state.analyticsFailure.reset();
            return HttpResponse::json(200, QJsonObject{{QStringLiteral("ok"), true}});
        }
    }
    if (path == u"/control/manifest") {
        // An empty body still sets a manifest, one of zero bytes; taking the setting away is what
        // DELETE does.
        if (m == "POST") {
            // Served verbatim: tests also need manifests that are not JSON objects.
            state.manifest = request.body;
            return HttpResponse::json(200,
                                      QJsonObject{{QStringLiteral("bytes"), request.body.size()}});
        }
        if (m == "DELETE") {
            state.manifest.reset();
            return HttpResponse::json(200, QJsonObject{{QStringLiteral("ok"), true}});
        }
    }
    if (path == u"/control/settings" && m == "POST") {
        auto body = objectBody(request);
        if (auto* failure = std::get_if<HttpResponse>(&body))
            return *failure;
        const QJsonValue ttl = std::get<QJsonObject>(body).value(QStringLiteral("codeTtlSeconds"));
        // Without the field nothing changes and the answer reports the lifetime in force, so {}
        // works as a query. Null counts as present and is refused, as are 0 and 1.5.
        if (!ttl.isUndefined()) {
            if (!ttl.isDouble() || ttl.toInt() < 1)
                return HttpResponse::error(
                    400, QStringLiteral("\"codeTtlSeconds\" must be a positive number"));
            // Codes already issued keep their expiry, since OneTimeCodes::issue fixes it at that
            // moment; a test that wants a short-lived code must set this first.
            state.codes.setTtlSeconds(ttl.toInt());
        }
        return HttpResponse::json(
            200, QJsonObject{{QStringLiteral("codeTtlSeconds"), state.codes.ttlSeconds()}});
    }
    if (path == u"/control/reset" && m == "POST") {
        state.reset();
        return HttpResponse::json(200, QJsonObject{{QStringLiteral("ok"), true}});
    }
    return HttpResponse::error(404, QStringLiteral("No control route ") + QString::fromLatin1(m) +
                                        u' ' + path);
}

} // namespace tarvo::standin
