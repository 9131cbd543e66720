#include "web_routes.h"

#include "tarvo_build_config.h"

#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

namespace tarvo::standin {

namespace {

// Reads a file from the embedded resources. One that cannot be opened gives an empty array, so the
// page comes out blank instead of raising an error.
QByteArray resource(const QString& name) {
    QFile f(QStringLiteral(":/standin/web/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Goes from the cookie to a user id, which works only on the host the session was made for, and
// from the id to the user. If either step finds nothing, the request counts as not signed in.
std::optional<DemoUser> sessionUser(const StandinState& state, const HttpRequest& request) {
    const auto userId =
        state.sessions.userFor(request.cookie(QLatin1String(sessionCookieName)), request.host);
    if (!userId)
        return std::nullopt;
    return state.userById(*userId);
}

// Without a Domain attribute the browser sends the cookie back only to the host that set it, in
// line with the host check in SessionStore. A Max-Age of 0 makes the browser drop the cookie,
// which is how logout uses this. HttpOnly hides it from page scripts, and SameSite=Lax still lets
// it travel when a link is followed.
QByteArray sessionCookie(const QString& token, int maxAge) {
    return QByteArray(sessionCookieName) + '=' + token.toLatin1() +
           "; Path=/; Max-Age=" + QByteArray::number(maxAge) + "; HttpOnly; Secure; SameSite=Lax";
}

QString encoded(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// The callback is percent-encoded so that its own "?" and "&" stay inside the one parameter:
// "/me?x=1&y=2" becomes "%2Fme%3Fx%3D1%26y%3D2".
QString loginUrl(const QString& callback, const QString& error = {}) {
    QString url = QStringLiteral("/login?callbackUrl=") + encoded(callback);
    if (!error.isEmpty())
        url += QStringLiteral("&error=") + encoded(error);
    return url;
}

// A workspace host the stand-in serves, as the client should see it; empty when not one.
QString servedWebHost(const StandinState& state, const QString& candidate) {
    const QString host = normaliseHost(candidate);
    if (host.isEmpty() || !state.hosts.isWebHost(host))
        return {};
    return host;
}

QString hostWithPort(const StandinState& state, const QString& host) {
    return state.port == 443 ? host : host + u':' + QString::number(state.port);
}

// Starts a session and redirects to the callback. When none is given, a native sign-in goes on to
// nativeCompletePath and a web one to "/~general"; a given callback goes through
// safeCallbackPath() first. The parameters are passed separately because they come from the query
// on GET and from the form body on POST.
HttpResponse signIn(StandinState& state, const HttpRequest& request, const DemoUser& user,
                    const QUrlQuery& params) {
    const bool native = params.queryItemValue(QStringLiteral("native")) == u"1";
    const QString given = params.queryItemValue(QStringLiteral("callbackUrl"), QUrl::FullyDecoded);
    QString target = given.trimmed().isEmpty() ? (native ? QString::fromLatin1(nativeCompletePath)
                                                         : QStringLiteral("/~general"))
                                               : safeCallbackPath(given);
    const QString workspaceHost = servedWebHost(
        state, params.queryItemValue(QStringLiteral("workspaceHost"), QUrl::FullyDecoded));
    // The comparison is with the bare path, so a callback that already has a query string is left
    // alone and does not get a second "?".
    if (target == QLatin1String(nativeCompletePath) && !workspaceHost.isEmpty())
        target += QStringLiteral("?workspaceHost=") + encoded(workspaceHost);
    HttpResponse r = HttpResponse::redirect(target);
    // The session is tied to the host this request came in on, the same one the browser files the
    // cookie under. Cookie and session share one lifetime of 12 * 3600 = 43200 seconds.
    r.addHeader("Set-Cookie", sessionCookie(state.sessions.create(user.id, request.host),
                                            SessionStore::lifetimeSeconds));
    return r;
}

HttpResponse loginPage(const StandinState& state, const HttpRequest& request) {
    const QString error = request.queryValue(QStringLiteral("error"));
    QString message;
    // The error value only selects one of two fixed texts and is not itself put into the page.
    if (error == u"expired")
        message =
            QStringLiteral("That sign-in link has expired or was already used. Sign in again.");
    else if (!error.isEmpty())
        message = QStringLiteral("Sign-in did not finish. Try again.");

    // Reduced to "1" or nothing, which is why it goes into the form below without the escaping
    // that the callback needs.
    const QString native =
        request.queryValue(QStringLiteral("native")) == u"1" ? QStringLiteral("1") : QString();
    const QString callback = request.queryValue(QStringLiteral("callbackUrl"));
    QString forms;
    // Each demo user gets a form of their own. Its workspaceHost field leaves here empty, and the
    // picker below has no name, so a browser posts a workspace only once something in the page has
    // filled that field.
    for (const DemoUser& u : state.users) {
        forms += QStringLiteral("<form method=\"post\" action=\"/login\" class=\"user\">"
                                "<input type=\"hidden\" name=\"user\" value=\"") +
                 u.id.toHtmlEscaped() +
                 QStringLiteral("\"><input type=\"hidden\" name=\"native\" value=\"") + native +
                 QStringLiteral("\"><input type=\"hidden\" name=\"callbackUrl\" value=\"") +
                 callback.toHtmlEscaped() +
                 QStringLiteral(
                     "\"><input type=\"hidden\" name=\"workspaceHost\" class=\"ws\" value=\"\">"
                     "<button type=\"submit\">Sign in as ") +
                 u.name.toHtmlEscaped() + QStringLiteral("</button><span class=\"email\">") +
                 u.email.toHtmlEscaped() + QStringLiteral("</span></form>");
    }
    QString workspaces;
    if (!native.isEmpty()) {
        // The app names the space the user is in; that one is chosen unless they pick another.
        const QString asked =
            servedWebHost(state, request.queryValue(QStringLiteral("workspaceHost")));
        for (const QString& host :
             {state.hosts.defaultWorkspace, state.hosts.secondWorkspace, state.hosts.apex}) {
            const QString label = host == state.hosts.apex ? QStringLiteral("Private space") : host;
            // The option's value carries the port when it is not 443, while the preselection
            // compares bare host names.
            workspaces += QStringLiteral("<option value=\"") +
                          hostWithPort(state, host).toHtmlEscaped() +
                          (host == asked ? QStringLiteral("\" selected>") : QStringLiteral("\">")) +
                          label.toHtmlEscaped() + QStringLiteral("</option>");
        }
        workspaces = QStringLiteral("<label class=\"pick\">Open in <select id=\"workspace\">") +
                     workspaces + QStringLiteral("</select></label>");
    }
    QString page = QString::fromUtf8(resource(QStringLiteral("login.html")));
    page.replace(QStringLiteral("{{message}}"),
                 message.isEmpty()
                     ? QString()
                     : QStringLiteral("<p class=\"error\">") + message.toHtmlEscaped() + u"</p>");
    page.replace(QStringLiteral("{{workspaces}}"), workspaces);
    // The forms go in last because they contain the caller's callback: a "{{message}}" inside it
    // stays plain text, as no later replacement looks at it.
    page.replace(QStringLiteral("{{users}}"), forms);
    return HttpResponse::html(200, page.toUtf8());
}

// Without a session the request's own path and query become the login callback, so that signing in
// leads back here with the wanted path and workspace. With a session the browser is redirected to
// the app link.
HttpResponse nativeComplete(StandinState& state, const HttpRequest& request) {
    const auto user = sessionUser(state, request);
    if (!user) {
        return HttpResponse::redirect(QStringLiteral("/login?native=1&callbackUrl=") +
                                      encoded(request.pathAndQuery()));
    }
    const QString path = request.queryValue(QStringLiteral("path")).trimmed().isEmpty()
                             ? QStringLiteral("/~general")
                             : safeCallbackPath(request.queryValue(QStringLiteral("path")));
    QString host = servedWebHost(state, request.queryValue(QStringLiteral("workspaceHost")));
    if (host.isEmpty())
        host = state.hosts.defaultWorkspace;
    return HttpResponse::redirect(authCompleteLink(state, *user, path, host));
}

// Trades a one-time code for a session on the requested host. A code that does not redeem and a
// code whose user is unknown end the same way: at the login page with the "expired" error and the
// callback kept.
HttpResponse handoff(StandinState& state, const HttpRequest& request) {
    const QString callback = safeCallbackPath(request.queryValue(QStringLiteral("callbackUrl")));
    const auto userId = state.codes.redeem(request.queryValue(QStringLiteral("code")));
    const auto user = userId ? state.userById(*userId) : std::nullopt;
    if (!user)
        return HttpResponse::redirect(loginUrl(callback, QStringLiteral("expired")));
    HttpResponse r = HttpResponse::redirect(callback);
    r.addHeader("Set-Cookie", sessionCookie(state.sessions.create(user->id, request.host),
                                            SessionStore::lifetimeSeconds));
    return r;
}

HttpResponse sessionInfo(const StandinState& state, const HttpRequest& request) {
    const auto user = sessionUser(state, request);
    // QJsonValue() is JSON null, so the 401 body says "user": null and a client can read the same
    // key in both answers.
    if (!user)
        return HttpResponse::json(
            401, QJsonObject{{QStringLiteral("user"), QJsonValue()},
                             {QStringLiteral("error"), QStringLiteral("Not signed in")}});
    return HttpResponse::json(
        200,
        QJsonObject{{QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), user->id},
                                                         {QStringLiteral("email"), user->email},
                                                         {QStringLiteral("name"), user->name}}}});
}

HttpResponse manifest(const StandinState& state) {
    // Bytes set by a test go out unparsed, so the manifest may also be something that is not valid
    // JSON.
    if (state.manifest) {
        HttpResponse r;
        r.setHeader("Content-Type", "application/json");
        r.body = *state.manifest;
        return r;
    }
    // The file names joined to this base are the ones handleWebRoute() serves through installer(),
    // so both places have to change together. originOf() adds the port when it is not 443.
    const QString base = state.originOf(state.hosts.apex) + QStringLiteral("/downloads/");
    return HttpResponse::json(
        200,
        QJsonObject{
            {QStringLiteral("version"), QString::fromUtf8(build::appVersion)},
            {QStringLiteral("build"), build::buildNumber},
            {QStringLiteral("released_at"), QStringLiteral("2026-12-01T09:00:00Z")},
            {QStringLiteral("hosts"), QJsonObject{{QStringLiteral("download"), state.hosts.apex}}},
            {QStringLiteral("macos"),
             QJsonObject{
                 {QStringLiteral("artifacts"),
                  QJsonObject{
                      {QStringLiteral("pkg"),
                       QJsonObject{{QStringLiteral("url"),
                                    QString(base + QStringLiteral("TARVO-macos-arm64.pkg"))}}}}}}},
            {QStringLiteral("linux"),
             QJsonObject{
                 {QStringLiteral("artifacts"),
                  QJsonObject{{QStringLiteral("deb"),
                               QJsonObject{{QStringLiteral("url"),
                                            QString(base + QStringLiteral(
                                                               "TARVO-linux-amd64.deb"))}}}}}}}});
}

// The name is put into the quoted header without escaping, which works because handleWebRoute()
// passes on just two fixed file names.
HttpResponse installer(const QString& name) {
    HttpResponse r;
    r.setHeader("Content-Type", "application/octet-stream");
    r.setHeader("Content-Disposition", "attachment; filename=\"" + name.toLatin1() + '"');
    r.body = "tarvo-standin installer placeholder: " + name.toUtf8() + '\n';
    return r;
}

bool isWorkspacePage(const QString& path) {
    // Being static, the pattern is compiled once. A trailing slash is optional: "/~ops" and
    // "/~ops/" match, but "/~ops/x" does not. Only "me" accepts further segments of any depth, and
    // "talk", "join" and "session" need exactly one.
    static const QRegularExpression page(
        QStringLiteral("^/(~[^/]+|me(/.*)?|timeline|talk/[^/]+|join/[^/]+|session/[^/]+|"
                       "console/settings)/?$"));
    return path == u"/" || page.match(path).hasMatch();
}

std::optional<HttpResponse> staticAsset(const QString& path) {
    static const QList<QPair<QString, QByteArray>> assets{
        {QStringLiteral("/static/app.css"), "text/css"},
        {QStringLiteral("/static/app.js"), "text/javascript"},
        {QStringLiteral("/static/login.css"), "text/css"},
        {QStringLiteral("/favicon.svg"), "image/svg+xml"}};
    for (const auto& [assetPath, type] : assets) {
        if (path != assetPath)
            continue;
        HttpResponse r;
        // "text/css" becomes "text/css; charset=utf-8", while the SVG type goes out unchanged.
        r.setHeader("Content-Type", type + (type.startsWith("text/") ? "; charset=utf-8" : ""));
        // The last segment is the resource name, so "/static/app.css" reads "app.css". It is taken
        // from the table and not from the request, so only listed files can be fetched.
        r.body = resource(assetPath.section(u'/', -1));
        return r;
    }
    return std::nullopt;
}

} // namespace

// Builds the link that opens the app signed in. Each call issues a code of its own for the user,
// which the handoff route can redeem for a web session.
QString authCompleteLink(StandinState& state, const DemoUser& user, const QString& path,
                         const QString& workspaceHost) {
    QUrlQuery q;
    const auto add = [&](const QString& key, const QString& value) {
        // QUrlQuery expects values that are already encoded and leaves a plus sign as it is.
        // Encoding first turns "a+b" into "a%2Bb", so a reader that takes a plus for a space still
        // gets the right text.
        q.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add(QStringLiteral("code"), state.codes.issue(user.id));
    add(QStringLiteral("email"), user.email);
    add(QStringLiteral("userId"), user.id);
    add(QStringLiteral("name"), user.name);
    add(QStringLiteral("path"), path);
    add(QStringLiteral("workspaceHost"), hostWithPort(state, workspaceHost));
    return QStringLiteral("tarvo://auth/complete?") + q.toString(QUrl::FullyEncoded);
}

// HEAD is treated like GET. Sign-in routes and static assets answer on every host that is routed
// here, downloads only on the platform's own names, and workspace pages come last and need a
// session.
std::optional<HttpResponse> handleWebRoute(StandinState& state, const HttpRequest& request) {
    const QString& path = request.path;
    const bool get = request.method == "GET" || request.method == "HEAD";
    const bool post = request.method == "POST";

    if (path == u"/login" && get) {
        // "auto=1" skips the page and signs in the first demo user, with the other parameters
        // taken from the query.
        if (request.queryValue(QStringLiteral("auto")) == u"1")
            return signIn(state, request, state.demoUser(), request.query);
        return loginPage(state, request);
    }
    if (path == u"/login" && post) {
        QByteArray form = request.body;
        // A form sends a space as "+" and a real plus as "%2B", and QUrlQuery does not translate
        // the former. The swap has to come before percent-decoding: "a+b%2Bc" then reads "a b+c",
        // whereas swapping afterwards would lose the real plus.
        form.replace('+', ' ');
        const QUrlQuery params(QString::fromUtf8(form));
        const auto user =
            state.userById(params.queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded));
        // An unknown user id leads back to the login page with error "user", which loginPage()
        // shows as its general message.
        if (!user)
            return HttpResponse::redirect(
                loginUrl(safeCallbackPath(params.queryItemValue(QStringLiteral("callbackUrl"),
                                                                QUrl::FullyDecoded)),
                         QStringLiteral("user")));
        return signIn(state, request, *user, params);
    }
    if (path == QLatin1String(nativeCompletePath) && get)
        return nativeComplete(state, request);
    if (path == u"/api/auth/handoff" && get)
        return handoff(state, request);
    if (path == u"/api/auth/session" && get)
        return sessionInfo(state, request);
    if (path == u"/api/auth/logout" && post) {
        HttpResponse r = HttpResponse::redirect(QStringLiteral("/login"));
        r.addHeader("Set-Cookie", sessionCookie(QString(), 0));
        return r;
    }
    // Assets are served ahead of the session check further down, so the login page can load its
    // styles before anyone has signed in.
    if (get) {
        if (auto asset = staticAsset(path))
            return asset;
    }
    if (state.hosts.roleOf(request.host) == HostRole::Platform && get) {
        if (path == u"/downloads/manifest.json")
            return manifest(state);
        if (path == u"/downloads/TARVO-macos-arm64.pkg" ||
            path == u"/downloads/TARVO-linux-amd64.deb")
            return installer(path.section(u'/', -1));
    }
    if (get && isWorkspacePage(path)) {
        // The requested page becomes the callback, so signing in returns to it. The check also
        // covers "/", which is sent on to "/~general" only for a signed-in user.
        if (!sessionUser(state, request))
            return HttpResponse::redirect(loginUrl(request.pathAndQuery()));
        if (path == u"/")
            return HttpResponse::redirect(QStringLiteral("/~general"));
        return HttpResponse::html(200, resource(QStringLiteral("app.html")));
    }
    return std::nullopt;
}

} // namespace tarvo::standin
