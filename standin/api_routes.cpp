/*
 * Serves the API paths of a test server: the tenant catalogue, sign-in with test tokens, the
 * escalation timeline with its acknowledgements, and push token registration. handleApiRoute
 * matches the path first and the method second, then hands over to one handler, which checks its
 * input before it changes the shared StandinState. Timeline and acknowledgement take the user from
 * the same two request headers. Bad input comes back as an error response; an empty optional means
 * only that no route has the path.
 */
#include "api_routes.h"

#include "tarvo_build_config.h"

#include <QDateTime>
#include <QJsonObject>

namespace tarvo::standin {

namespace {

HttpResponse methodNotAllowed(const HttpRequest& request) {
    return HttpResponse::error(405, QStringLiteral("Method ") +
                                        QString::fromLatin1(request.method) +
                                        QStringLiteral(" is not allowed on ") + request.path);
}

// Who a request speaks for. Either field is enough, so handlers refuse only when both are empty,
// and they pass both on to the escalation store.
struct Identity {
    QString email;
    QString userId;
    bool empty() const { return email.isEmpty() && userId.isEmpty(); }
};

// Trimming makes a header of nothing but spaces count as absent, which leads to a 401 in the
// handlers.
Identity identityOf(const HttpRequest& request) {
    return {QString::fromUtf8(request.header("X-Tarvo-User-Email")).trimmed(),
            QString::fromUtf8(request.header("X-Tarvo-User-Id")).trimmed()};
}

// Trades an ID token for a sign-in code. The checks run from the shape of the body to the fields
// and then to the token, so a malformed request gets 400 even when its token is unknown, and a
// code is issued only after all of them have passed.
HttpResponse googleNative(StandinState& state, const HttpRequest& request) {
    const JsonBody body = parseJsonBody(request.body);
    if (body.failure)
        return *body.failure;
    // Valid JSON can still be an array or a plain value. toObject would turn that into an empty
    // object, and the caller would be told about a missing "idToken" instead of the real problem.
    if (!body.value.isObject())
        return HttpResponse::error(400, QStringLiteral("Request body must be a JSON object"));
    const QJsonObject o = body.value.toObject();
    if (!o.value(QStringLiteral("idToken")).isString() ||
        o.value(QStringLiteral("idToken")).toString().isEmpty())
        return HttpResponse::error(400, QStringLiteral("\"idToken\" is required"));
    // These fields are optional, and null counts as absent. A number such as 5 is refused with the
    // field's name in the message.
    for (const char* key : {"accessToken", "tenantSlug", "callbackPath"}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isNull() && !v.isString())
            return HttpResponse::error(400, QStringLiteral("\"") + QLatin1String(key) +
                                                QStringLiteral("\" must be a text"));
    }
    const QString token = o.value(QStringLiteral("idToken")).toString();
    std::optional<DemoUser> user;
    if (token == QLatin1String(testIdToken))
        user = state.demoUser();
    else if (token.startsWith(QLatin1String(testIdTokenPrefix)))
        user = state.userByEmail(token.mid(int(qstrlen(testIdTokenPrefix))));
    if (!user)
        return HttpResponse::error(401, QStringLiteral("ID token not accepted"));
    // A missing, null or blank path gets the default. Any other goes through safeCallbackPath, and
    // its result is what the client receives, so it may differ from what was sent.
    const QString callback =
        o.value(QStringLiteral("callbackPath")).toString().trimmed().isEmpty()
            ? QStringLiteral("/~general")
            : safeCallbackPath(o.value(QStringLiteral("callbackPath")).toString());
    // An absent tenantSlug is returned as an empty text, so the key is present in each successful
    // answer.
    return HttpResponse::json(200,
                              QJsonObject{{QStringLiteral("code"), state.codes.issue(user->id)},
                                          {QStringLiteral("email"), user->email},
                                          {QStringLiteral("name"), user->name},
                                          {QStringLiteral("userId"), user->id},
                                          {QStringLiteral("callbackPath"), callback},
                                          {QStringLiteral("tenantSlug"),
                                           o.value(QStringLiteral("tenantSlug")).toString()}});
}

HttpResponse timeline(StandinState& state, const HttpRequest& request) {
    const Identity who = identityOf(request);
    if (who.empty())
        return HttpResponse::error(
            401, QStringLiteral("X-Tarvo-User-Email or X-Tarvo-User-Id is required"));
    const QString kind = request.queryValue(QStringLiteral("kind"));
    // Starts as true because the default of 50 never goes through toInt. Only a value that was
    // actually given can clear it, by not being a number or by not fitting an int.
    bool limitOk = true;
    int limit = request.queryValue(QStringLiteral("limit")).isEmpty()
                    ? 50
                    : request.queryValue(QStringLiteral("limit")).toInt(&limitOk);
    if (!limitOk || limit < 0)
        return HttpResponse::error(400, QStringLiteral("\"limit\" must be a non-negative number"));
    // Large limits are lowered silently: 500 becomes 200. Zero is allowed and passed on as it is.
    limit = qMin(limit, 200);
    QJsonArray items;
    // Only escalations live on this timeline; asking for another kind gives none.
    if (kind.isEmpty() || kind == u"escalation") {
        // Only the exact text "true" turns the filter on; "1" or "TRUE" leaves it off.
        const bool unacked = request.queryValue(QStringLiteral("unacked")) == u"true";
        for (const Escalation& e : state.escalations.forUser(who.email, who.userId, unacked, limit))
            items.append(e.toJson());
    }
    return HttpResponse::json(200, QJsonObject{{QStringLiteral("items"), items}});
}

HttpResponse ack(StandinState& state, const HttpRequest& request, const QString& id) {
    const Identity who = identityOf(request);
    if (who.empty())
        return HttpResponse::error(
            401, QStringLiteral("X-Tarvo-User-Email or X-Tarvo-User-Id is required"));
    // The identity goes along with the id, so the lookup is for this user's escalation. The 404
    // covers each case in which the store returns nothing, without telling them apart.
    const auto acked = state.escalations.ack(id, who.email, who.userId);
    if (!acked)
        return HttpResponse::error(404, QStringLiteral("No escalation \"") + id +
                                            QStringLiteral("\" for this user"));
    return HttpResponse::json(
        200, QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("item"), acked->toJson()}});
}

HttpResponse pushToken(StandinState& state, const HttpRequest& request) {
    const JsonBody body = parseJsonBody(request.body);
    if (body.failure)
        return *body.failure;
    // For a body that isn't an object this gives an empty one, which the isObject test below then
    // rejects.
    const QJsonObject o = body.value.toObject();
    if (!body.value.isObject() || !o.value(QStringLiteral("token")).isString() ||
        o.value(QStringLiteral("token")).toString().trimmed().isEmpty())
        return HttpResponse::error(400, QStringLiteral("\"token\" must be a non-empty text"));
    // The whole object is kept, with whatever other fields the client sent. Registering the same
    // token again adds a second entry, so the list shows each registration in order of arrival.
    state.pushTokens.append(o);
    return HttpResponse::json(201, QJsonObject{{QStringLiteral("ok"), true}});
}

} // namespace

// Builds the catalogue afresh on each call from the build configuration and the given hosts, so
// its host names follow both. The entries differ on purpose in which keys they have and in letter
// case; evening them out would remove cases a client has to cope with.
QJsonArray sampleTenants(const StandinHosts& hosts) {
    const QString prodApex = QString::fromUtf8(build::productionApexHost);
    const QString prodOrg = QString::fromUtf8(build::defaultOrgDomain);
    const QString label = QString::fromUtf8(build::defaultOrgLabel);
    const QString dev = hosts.devDomain;
    const QString defaultOrgProduction = QStringLiteral("tarvo.") + prodOrg;
    const QString globexBare = QStringLiteral("globex.") + prodApex;
    const QString globexProduct =
        QStringLiteral("tarvo.globex.") + prodApex + QStringLiteral(":443");
    const QString vandelay = QStringLiteral("tarvo.vandelay.") + dev;
    const QString initech = QStringLiteral("tarvo.initech.") + dev;
    const QString umbrella = QStringLiteral("tarvo.umbrella.") + dev;
    // Only the first letter is raised, so a label "example" is shown as "Example". An empty label
    // stays empty.
    const QString displayName = label.left(1).toUpper() + label.mid(1);
    // Activity is expressed in several ways: by "status", by "is_active", by both, or by neither.
    // The suspended tenant carries only a status and the inactive one only the flag, so a client
    // that reads just one of the two keys misses a case. Addresses vary likewise between a "hosts"
    // list and a single "domain".
    return {
        // The default organisation: production host first, the local one preferred in dev mode.
        QJsonObject{
            {QStringLiteral("slug"), label},
            {QStringLiteral("name"), displayName},
            {QStringLiteral("status"), QStringLiteral("active")},
            {QStringLiteral("is_active"), true},
            {QStringLiteral("hosts"), QJsonArray{defaultOrgProduction, hosts.defaultWorkspace}}},
        // Only a bare domain; open to its own domain and, by default, to the default org's.
        QJsonObject{{QStringLiteral("slug"), QStringLiteral("Acme")},
                    {QStringLiteral("name"), QStringLiteral("acme")},
                    {QStringLiteral("status"), QStringLiteral("Active")},
                    {QStringLiteral("domain"), hosts.secondWorkspace},
                    {QStringLiteral("auth_policy"),
                     QJsonObject{{QStringLiteral("allowed_domains"),
                                  QJsonArray{QStringLiteral("acme.dev")}},
                                 {QStringLiteral("default_for_domains"), QJsonArray{prodOrg}}}}},
        // Production hosts only: the bare domain, then the product host with a port.
        QJsonObject{{QStringLiteral("slug"), QStringLiteral("globex")},
                    {QStringLiteral("name"), QStringLiteral("Globex")},
                    {QStringLiteral("hosts"),
                     QJsonArray{globexBare, QStringLiteral("GLOBEX.example"), globexProduct}}},
        QJsonObject{{QStringLiteral("slug"), QStringLiteral("vandelay")},
                    {QStringLiteral("name"), QStringLiteral("Vandelay")},
                    {QStringLiteral("hosts"), QJsonArray{vandelay}},
                    {QStringLiteral("auth_policy"),
                     QJsonObject{{QStringLiteral("allowed_emails"),
                                  QJsonArray{QStringLiteral("art@vandelay.dev")}}}}},
        QJsonObject{{QStringLiteral("slug"), QStringLiteral("initech")},
                    {QStringLiteral("name"), QStringLiteral("Initech")},
                    {QStringLiteral("status"), QStringLiteral("suspended")},
                    {QStringLiteral("hosts"), QJsonArray{initech}}},
        QJsonObject{{QStringLiteral("slug"), QStringLiteral("umbrella")},
                    {QStringLiteral("name"), QStringLiteral("Umbrella")},
                    {QStringLiteral("is_active"), false},
                    {QStringLiteral("hosts"), QJsonArray{umbrella}}},
        QJsonObject{{QStringLiteral("slug"), QStringLiteral("PRIVATE")},
                    {QStringLiteral("name"), QStringLiteral("Private")},
                    {QStringLiteral("hosts"), QJsonArray{hosts.apex}}},
    };
}

std::optional<HttpResponse> handleApiRoute(StandinState& state, const HttpRequest& request) {
    const QString& path = request.path;
    const bool get = request.method == "GET";
    const bool post = request.method == "POST";
    if (path == u"/api/v1/tenants")
        return get ? HttpResponse::json(
                         200, QJsonObject{{QStringLiteral("tenants"), sampleTenants(state.hosts)}})
                   : methodNotAllowed(request);
    if (path == u"/api/v1/auth/google-native")
        return post ? googleNative(state, request) : methodNotAllowed(request);
    if (path == u"/api/v1/timeline")
        return get ? timeline(state, request) : methodNotAllowed(request);
    // Ends in a slash, so it can't match the plain timeline path handled just above.
    static const QString ackPrefix = QStringLiteral("/api/v1/timeline/");
    if (path.startsWith(ackPrefix) && path.endsWith(u"/ack")) {
        const QString id = path.mid(ackPrefix.size()).chopped(4);
        // The id must be a single path segment. "/api/v1/timeline/e7/ack" gives "e7", while
        // "/api/v1/timeline//ack" gives an empty id and "/api/v1/timeline/a/b/ack" gives "a/b".
        // The last two are unknown paths rather than bad requests, whatever their method.
        if (id.isEmpty() || id.contains(u'/'))
            return std::nullopt;
        return post ? ack(state, request, id) : methodNotAllowed(request);
    }
    if (path == u"/api/v1/devices/push-tokens")
        return post ? pushToken(state, request) : methodNotAllowed(request);
    return std::nullopt;
}

} // namespace tarvo::standin
