/*
 * Turns a link into an action: a kind, a path inside the workspace and the details that go with
 * it. Links with the "tarvo" scheme run through an ordered chain of rules where the first match
 * wins, and other links are read as web addresses whose path is largely kept. Text is split while
 * still percent-encoded, compared in decoded form and encoded again when it goes into a new path,
 * so that a separator inside a value cannot change the path. Nothing is kept between calls; the
 * clock is needed only for hand-offs.
 */
#include "deep_link_service.h"

#include "config/tarvo_config.h"

#include <QStringList>

namespace tarvo {

namespace {

const QString general = QStringLiteral("/~general");

// A link's path split as the grammar reads it: one leading "/" is not a segment, the rest are
// kept, empty ones included. `encoded` pieces build new paths, `decoded` ones are compared.
struct Segments {
    QStringList encoded;
    QStringList decoded;

    // An index past the end gives an empty string, so rules can compare without checking the
    // length. Use has() where a missing segment must differ from an empty one.
    QString at(qsizetype i) const { return i < decoded.size() ? decoded.at(i) : QString(); }
    bool has(qsizetype i) const { return i < decoded.size(); }
};

// Splitting comes before decoding so that an encoded slash stays inside its segment: "/join/a%2Fb"
// gives the encoded pieces "join" and "a%2Fb", and the decoded ones "join" and "a/b".
Segments segmentsOf(const QUrl& uri) {
    QString path = uri.path(QUrl::FullyEncoded);
    if (path.startsWith(u'/'))
        path.remove(0, 1);
    Segments s;
    // Both "" and "/" end here with no segments; splitting an empty string would give one empty
    // segment and make has(0) true.
    if (path.isEmpty())
        return s;
    s.encoded = path.split(u'/');
    for (const QString& piece : std::as_const(s.encoded))
        s.decoded.append(QUrl::fromPercentEncoding(piece.toUtf8()));
    return s;
}

// A decoded value placed into a path: "?", "#", "/" and "%" must not change the path's meaning.
QString pathPiece(const QString& decoded) {
    // The listed characters stay as they are, along with letters, digits and "-._~"; the rest is
    // encoded. "a/b" becomes "a%2Fb" and remains one segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(decoded, "!$&'()*+,;=:@^"));
}

QString formDecode(QString text) {
    // Plus signs are replaced before percent-decoding so that an encoded plus survives: "a+b%2Bc"
    // becomes "a b+c".
    text.replace(u'+', u' ');
    return QUrl::fromPercentEncoding(text.toUtf8());
}

// Keeps "absent" apart from "empty": "channel=" yields an empty string, a query without that key
// yields nothing.
std::optional<QString> param(const DeepLinkService::QueryParameters& q, const QString& key) {
    const auto it = q.constFind(key);
    if (it == q.constEnd())
        return std::nullopt;
    return it.value();
}

// "/~" + channel in lower case, or the general channel when there is none.
QString channelPath(const QString& channel) {
    return channel.isEmpty() ? general : QStringLiteral("/~") + pathPiece(channel.toLower());
}

// The default hand-off of an agent link that names Hermes.
HermesHandoffV1 agentHandoff(const Clock& clock) {
    HermesHandoffV1 h;
    h.mode = QStringLiteral("orchestrate");
    h.prompt = QStringLiteral("Open fleet Hermes context from TARVO deep link");
    return h.withDefaultReturn(clock);
}

TarvoDeepLinkAction navigateTo(const QString& path, std::optional<QString> channel = std::nullopt) {
    TarvoDeepLinkAction a;
    a.kind = TarvoDeepLinkAction::navigate;
    a.path = path;
    a.channel = std::move(channel);
    return a;
}

std::optional<TarvoDeepLinkAction> hermesRule(const QString& h, const Segments& s,
                                              const DeepLinkService::QueryParameters& q,
                                              const Clock& clock) {
    const bool hostForm = h == QLatin1String("hermes");
    if (!hostForm && !((h.isEmpty() || h == QLatin1String("localhost")) &&
                       s.at(0).toLower() == QLatin1String("hermes")))
        return std::nullopt;
    const qsizetype verbAt = hostForm ? 0 : 1;
    const QString verb = s.has(verbAt) ? s.at(verbAt).toLower() : QStringLiteral("status");

    TarvoDeepLinkAction a;
    if (verb == QLatin1String("open")) {
        const HermesHandoffV1 handoff =
            HermesHandoffV1::fromQuery(q, clock).withDefaultReturn(clock);
        a.kind = TarvoDeepLinkAction::hermesOpen;
        a.channel = handoff.channel;
        a.path = channelPath(handoff.channel.value_or(QString()));
        a.handoff = handoff;
    } else if (verb == QLatin1String("return")) {
        a.kind = TarvoDeepLinkAction::hermesReturn;
        // The channel is kept as the link wrote it, while the path uses lower case: "Ops" gives
        // the path "/~ops".
        a.channel = param(q, QStringLiteral("channel"));
        a.path = channelPath(a.channel.value_or(QString()));
        a.status = param(q, QStringLiteral("status")).value_or(QStringLiteral("done"));
        a.summary = param(q, QStringLiteral("summary"));
    } else {
        a.kind = TarvoDeepLinkAction::hermesStatus;
        a.path = QStringLiteral("/native-hub");
    }
    return a;
}

// Handles the agent named "hermes" and nothing else; for another name it returns nothing, and the
// link goes on to the later rules.
std::optional<TarvoDeepLinkAction> agentRule(const QString& h, const Segments& s,
                                             const Clock& clock) {
    const bool hostForm = h == QLatin1String("agent");
    if (!hostForm && s.at(0) != QLatin1String("agent"))
        return std::nullopt;
    if (s.at(hostForm ? 0 : 1).toLower() != QLatin1String("hermes"))
        return std::nullopt;
    TarvoDeepLinkAction a;
    a.kind = TarvoDeepLinkAction::hermesOpen;
    a.path = QStringLiteral("/tarvo");
    a.handoff = agentHandoff(clock);
    return a;
}

// A step other than "complete" or "callback" only leads to the start path and carries no sign-in
// data.
TarvoDeepLinkAction authRule(const QString& step, const DeepLinkService::QueryParameters& q) {
    if (step != QLatin1String("complete") && step != QLatin1String("callback"))
        return navigateTo(QStringLiteral("/"));
    TarvoDeepLinkAction a;
    a.kind = TarvoDeepLinkAction::authComplete;
    const QString path = q.value(QStringLiteral("path"));
    a.path = path.isEmpty() ? general : path;
    // A code made up of blanks counts as no code at all.
    const QString code = q.value(QStringLiteral("code")).trimmed();
    if (!code.isEmpty())
        a.code = code;
    a.email = param(q, QStringLiteral("email"));
    // The camel-case key is preferred, and the underscore form is read only when the first is
    // absent; an empty "userId=" still counts as present. The workspace host follows the same
    // pattern.
    a.userId = param(q, QStringLiteral("userId"));
    if (!a.userId)
        a.userId = param(q, QStringLiteral("user_id"));
    a.name = param(q, QStringLiteral("name"));
    a.workspaceHost = param(q, QStringLiteral("workspaceHost"));
    if (!a.workspaceHost)
        a.workspaceHost = param(q, QStringLiteral("workspace_host"));
    return a;
}

// The order of the rules matters: hermes and agent links are taken out first, and the rule that
// passes a local path through unchanged comes last, so it sees only what no named rule claimed.
TarvoDeepLinkAction parseTarvo(const QUrl& uri, const Clock& clock) {
    const QString h = uri.host().toLower();
    const QString p = uri.path(QUrl::FullyEncoded);
    const Segments s = segmentsOf(uri);
    const DeepLinkService::QueryParameters q = DeepLinkService::queryParameters(uri);
    const QString suffix = DeepLinkService::querySuffix(uri);
    // The word is the host (host form) or the first path segment (path form).
    const auto argument = [&](const QLatin1String word) { return s.at(h == word ? 0 : 1); };

    if (auto a = hermesRule(h, s, q, clock))
        return *a;
    if (auto a = agentRule(h, s, clock))
        return *a;

    if (h == QLatin1String("channel") || p.startsWith(QLatin1String("/channel"))) {
        const QString slug = argument(QLatin1String("channel")).toLower();
        if (slug.isEmpty())
            return navigateTo(general);
        return navigateTo(QStringLiteral("/~") + pathPiece(slug) + suffix, slug);
    }
    if (h == QLatin1String("timeline") || p.startsWith(QLatin1String("/timeline")))
        return navigateTo(QStringLiteral("/timeline"));
    if (h == QLatin1String("talk") || s.at(0) == QLatin1String("talk")) {
        const qsizetype at = h == QLatin1String("talk") ? 0 : 1;
        const QString peer = s.has(at) ? s.at(at).toLower() : QStringLiteral("hermes");
        return navigateTo(QStringLiteral("/talk/") + pathPiece(peer) + suffix);
    }
    // Further segments are dropped, but the query is kept. The slash in the second test keeps a
    // path such as "/menu" out.
    if (h == QLatin1String("me") || p == QLatin1String("/me") ||
        p.startsWith(QLatin1String("/me/")))
        return navigateTo(QStringLiteral("/me") + suffix);
    if (h == QLatin1String("join") || p.startsWith(QLatin1String("/join"))) {
        // The query is not carried over here, unlike for sessions below. Without an id both rules
        // fall back to "/me".
        const QString id = argument(QLatin1String("join"));
        return navigateTo(id.isEmpty() ? QStringLiteral("/me")
                                       : QStringLiteral("/join/") + pathPiece(id));
    }
    if (h == QLatin1String("session") || p.startsWith(QLatin1String("/session"))) {
        const QString id = argument(QLatin1String("session"));
        return navigateTo(id.isEmpty() ? QStringLiteral("/me")
                                       : QStringLiteral("/session/") + pathPiece(id) + suffix);
    }
    if (h == QLatin1String("auth") || p.startsWith(QLatin1String("/auth"))) {
        const qsizetype at = h == QLatin1String("auth") ? 0 : 1;
        const QString step = s.has(at) ? s.at(at).toLower() : QStringLiteral("complete");
        return authRule(step, q);
    }
    if (h == QLatin1String("login") || p == QLatin1String("/login"))
        return navigateTo(QStringLiteral("/login"));

    const bool local = h.isEmpty() || h == QLatin1String("localhost") || h == QLatin1String("open");
    if (local && !p.isEmpty() && p != QLatin1String("/"))
        return navigateTo(DeepLinkService::pathAndQuery(uri), DeepLinkService::channelFromPath(p));
    return navigateTo(QStringLiteral("/"));
}

TarvoDeepLinkAction parseWeb(const QUrl& uri) {
    const QString h = uri.host().toLower();
    const QString p = uri.path(QUrl::FullyEncoded);
    const Segments s = segmentsOf(uri);
    TarvoDeepLinkAction a =
        navigateTo(DeepLinkService::pathAndQuery(uri), DeepLinkService::channelFromPath(p));
    // The host is passed on only when it is recognised; for others the field stays unset and the
    // path alone remains.
    if (DeepLinkService::isTarvoHttpHost(h))
        a.workspaceHost = h;
    // With these names "/tarvo/session/42?x=1" becomes "/session/42?x=1", while "/tarvo/c/~ops"
    // stays as it is. The path is rebuilt from the encoded segments, so escapes in it are
    // preserved.
    static const QStringList unmounted{QStringLiteral("talk"), QStringLiteral("session"),
                                       QStringLiteral("me")};
    // The web app mounts these pages under "/tarvo"; the workspace serves them at the root.
    if (s.at(0) == QLatin1String("tarvo") && s.has(1) && unmounted.contains(s.at(1)))
        a.path = u'/' + s.encoded.mid(1).join(u'/') + DeepLinkService::querySuffix(uri);
    return a;
}

} // namespace

TarvoDeepLinkAction DeepLinkService::parse(const QUrl& uri, const Clock& clock) {
    if (uri.scheme().toLower() == QLatin1String("tarvo"))
        return parseTarvo(uri, clock);
    return parseWeb(uri);
}

QString DeepLinkService::routeFor(const QUrl& uri) {
    // The time only dates a hand-off, never the path.
    const Clock anyTime;
    return parse(uri, anyTime).path;
}

bool DeepLinkService::isTarvoHttpHost(const QString& host) {
    const QString h = TarvoConfig::normalizeHost(host);
    if (h.isEmpty())
        return false;
    const QString apex = TarvoConfig::productionApexHost();
    // The dot in front of the apex makes the match end at a label: for an apex of "example.com",
    // "a.example.com" passes and "notexample.com" does not.
    if (h == apex || h == QStringLiteral("www.") + apex || h == QStringLiteral("app.") + apex ||
        h.endsWith(u'.' + apex))
        return true;
    // Under these two domains the host must also contain "tarvo". The bare domains do not match,
    // because the suffix begins with a dot.
    return h.contains(QLatin1String("tarvo")) &&
           (h.endsWith(u'.' + TarvoConfig::defaultOrgDomain()) ||
            h.endsWith(u'.' + TarvoConfig::localDevDomain()));
}

// Looks at the first segment, or past "tarvo" and then "c" when more follows: "/~Ops",
// "/tarvo/~Ops" and "/tarvo/c/~Ops" all give "ops". Empty segments are skipped here, unlike in
// segmentsOf().
std::optional<QString> DeepLinkService::channelFromPath(const QString& path) {
    QStringList pieces;
    for (const QString& piece : path.split(u'/', Qt::SkipEmptyParts))
        pieces.append(QUrl::fromPercentEncoding(piece.toUtf8()));
    if (pieces.isEmpty())
        return std::nullopt;
    QString piece = pieces.at(0);
    if (piece == QLatin1String("tarvo") && pieces.size() > 1) {
        piece = pieces.at(1);
        if (piece == QLatin1String("c") && pieces.size() > 2)
            piece = pieces.at(2);
    }
    if (piece == QLatin1String("talk") || piece == QLatin1String("session") ||
        piece == QLatin1String("me"))
        return std::nullopt;
    // The marker may be "~" or "^" and is cut off; a marker with nothing after it names no
    // channel.
    if (piece.size() > 1 && (piece.startsWith(u'~') || piece.startsWith(u'^')))
        return piece.mid(1).toLower();
    return std::nullopt;
}

// The result always starts with a path, "/" if the link has none, so a query never stands alone.
QString DeepLinkService::pathAndQuery(const QUrl& uri) {
    const QString path = uri.path(QUrl::FullyEncoded);
    return (path.isEmpty() ? QStringLiteral("/") : path) + querySuffix(uri);
}

QString DeepLinkService::querySuffix(const QUrl& uri) {
    return uri.hasQuery() ? u'?' + uri.query(QUrl::FullyEncoded) : QString();
}

DeepLinkService::QueryParameters DeepLinkService::queryParameters(const QUrl& uri) {
    QueryParameters q;
    const QString query = uri.query(QUrl::FullyEncoded);
    for (const QString& pair : query.split(u'&', Qt::SkipEmptyParts)) {
        // Only the first "=" separates, so "a=b=c" gives the key "a" and the value "b=c". A key
        // without "=" is still stored, and param() reports it as present.
        const qsizetype eq = pair.indexOf(u'=');
        if (eq < 0)
            q.insert(formDecode(pair), QString());
        else
            q.insert(formDecode(pair.left(eq)), formDecode(pair.mid(eq + 1)));
    }
    return q;
}

} // namespace tarvo
