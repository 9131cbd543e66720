/*
 * Turns one parsed HTTP request into the full bytes of its answer, head and JSON body together.
 * route() checks a request in a fixed order: loopback Host and Origin, then the password, then the
 * path. respond() and respondAtOnce() share it and differ in whether it may wait; an empty result
 * tells the caller to hand the request to a worker. Answers that never change are rendered once in
 * the constructor, and chat lists go through a cache of rendered answers.
 */
#include "api_router.h"

#include "imessage_sender.h"
#include "imessage_store.h"
#include "json_value.h"
#include "rendered_answers.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tarvo::host {

using engine::Value;

namespace {

const QString pingPath = QStringLiteral("/api/v1/ping");
const QString infoPath = QStringLiteral("/api/v1/server/info");
const QString messageTextPath = QStringLiteral("/api/v1/message/text");
const QString messagePath = QStringLiteral("/api/v1/message");
const QString chatPath = QStringLiteral("/api/v1/chat");
const QString chatQueryPath = QStringLiteral("/api/v1/chat/query");
const QString get = QStringLiteral("GET");
const QString post = QStringLiteral("POST");
// Used by the plain GET route and by a query whose body gives no numeric limit.
constexpr int defaultChatLimit = 40;

// Ping and server info share this one map. It is rendered once, so nothing in it may depend on the
// request or change later.
Value::Map serverInfo() {
    return Value::Map{{QStringLiteral("private_api"), false},
                      {QStringLiteral("helper_connected"), false},
                      {QStringLiteral("proxy_service"), QStringLiteral("tarvo")},
                      {QStringLiteral("detected_imessage"), true},
                      {QStringLiteral("server_version"), QStringLiteral("tarvo-native")}};
}

Value::Map success(Value data) {
    return Value::Map{{QStringLiteral("status"), 200},
                      {QStringLiteral("message"), QStringLiteral("Success")},
                      {QStringLiteral("data"), std::move(data)}};
}

} // namespace

// Defined here because the header only forward-declares RenderedAnswers, and the unique_ptr needs
// the complete type to delete it.
ApiRouter::~ApiRouter() = default;

bool constantTimeEquals(const QByteArray& a, const QByteArray& b) {
    // Walk the longer text whole so the time never tells how much of a guess was right.
    const qsizetype length = qMax(a.size(), b.size());
    // A length mismatch counts as a difference from the start. Without it the zero padding below
    // would make "a" equal to "a" followed by a zero byte.
    unsigned difference = a.size() == b.size() ? 0u : 1u;
    for (qsizetype i = 0; i < length; ++i) {
        const auto x = i < a.size() ? uchar(a[i]) : uchar(0);
        const auto y = i < b.size() ? uchar(b[i]) : uchar(0);
        // Differences are gathered instead of returned at once, so the loop runs its full length.
        // For "abc" and "abd" the last step gives 0x63 ^ 0x64 = 0x07, and the result stays
        // nonzero.
        difference |= unsigned(x ^ y);
    }
    return difference == 0;
}

// The store and sender are held by reference and must outlive the router. The password is kept as
// UTF-8 because authorized() compares it with UTF-8 bytes.
ApiRouter::ApiRouter(const IMessageStore& store, const IMessageSender& sender, QString password)
    : store_(store)
    , sender_(sender)
    , password_(password.toUtf8())
    , chatAnswers_(std::make_unique<RenderedAnswers>()) {
    pingAnswer_ = json(200, success(serverInfo()));
    unauthorizedAnswer_ = errorAnswer(401, QStringLiteral("Unauthorized"),
                                      QStringLiteral("Missing or invalid server password"));
    foreignHostAnswer_ = errorAnswer(403, QStringLiteral("Forbidden"),
                                     QStringLiteral("Host must be 127.0.0.1, localhost or [::1]"));
    foreignOriginAnswer_ = errorAnswer(403, QStringLiteral("Forbidden"),
                                       QStringLiteral("Cross-origin requests are not allowed"));
    notFoundAnswer_ =
        json(404, {{QStringLiteral("status"), 404},
                   {QStringLiteral("message"), QStringLiteral("Not found")},
                   {QStringLiteral("hint"), QStringLiteral("TARVO native iMessage host")}});
}

bool ApiRouter::authorized(const QMap<QString, QString>& query,
                           const QMap<QString, QString>& headers) const {
    // Common clients send the password as "guid" or "token"; each is checked like "password".
    bool pass = false;
    // There is no early exit on a match: each field that is present is compared, and one match
    // among them is enough.
    for (const char* name : {"password", "guid", "token"}) {
        const auto it = query.constFind(QLatin1String(name));
        if (it != query.cend())
            pass |= constantTimeEquals(it->toUtf8(), password_);
    }
    // The name is looked up in lower case, so the request parser has to store header names that
    // way.
    const auto header = headers.constFind(QStringLiteral("authorization"));
    if (header != headers.cend()) {
        const QByteArray value = header->toUtf8();
        // The header may hold "Bearer " and the password, or the password alone. The match is
        // exact, so "bearer " in lower case does not pass.
        pass |= constantTimeEquals(value, "Bearer " + password_);
        pass |= constantTimeEquals(value, password_);
    }
    return pass;
}

namespace {

const QStringList& loopbackNames() {
    // The IPv6 name keeps its brackets, as Host and Origin write it, so the colons inside it stay
    // apart from the one before the port.
    static const QStringList names{QStringLiteral("127.0.0.1"), QStringLiteral("localhost"),
                                   QStringLiteral("[::1]")};
    return names;
}

// "name" or "name:port", the name one of the loopback names and the port, when given, ours.
bool isLoopbackAuthority(const QString& authority, quint16 port) {
    // Host names ignore case: "LocalHost:8080" becomes "localhost:8080" and matches when the
    // request came in on port 8080.
    const QString lower = authority.trimmed().toLower();
    for (const QString& name : loopbackNames()) {
        if (lower == name)
            return true;
        // Port 0 means the local port is not known; then only a bare name is accepted.
        if (port != 0 && lower == name + u':' + QString::number(port))
            return true;
    }
    return false;
}

} // namespace

std::optional<QByteArray> ApiRouter::refusal(const HttpRequest& request) const {
    // No Host at all is an old client's request, never a browser's.
    const auto host = request.headers.constFind(QStringLiteral("host"));
    if (host != request.headers.cend() && !isLoopbackAuthority(*host, request.localPort))
        return foreignHostAnswer_;
    const auto origin = request.headers.constFind(QStringLiteral("origin"));
    if (origin != request.headers.cend()) {
        const QString value = origin->trimmed().toLower();
        const QString prefix = QStringLiteral("http://");
        if (!value.startsWith(prefix) || request.localPort == 0 ||
            !loopbackNames().contains(value.mid(prefix.size()).section(u':', 0, -2)) ||
            value.section(u':', -1) != QString::number(request.localPort))
            return foreignOriginAnswer_;
    }
    return std::nullopt;
}

namespace {

QByteArray headOnly(const HttpRequest& request, QByteArray answer) {
    if (request.method == QLatin1String("HEAD")) {
        // json() writes no blank line inside the head, so the first one found ends it. The 4 bytes
        // of that blank line are kept.
        const qsizetype end = answer.indexOf("\r\n\r\n");
        if (end >= 0)
            answer.truncate(end + 4);
    }
    return answer;
}

} // namespace

QByteArray ApiRouter::respond(const HttpRequest& request) const {
    // The dereference relies on route() giving an answer whenever waiting is allowed. A new route
    // that returned nothing in that case would break this.
    return headOnly(request, *route(request, Wait::Allowed));
}

std::optional<QByteArray> ApiRouter::respondAtOnce(const HttpRequest& request) const {
    std::optional<QByteArray> answer = route(request, Wait::Never);
    if (!answer)
        return std::nullopt;
    return headOnly(request, std::move(*answer));
}

std::optional<QByteArray> ApiRouter::route(const HttpRequest& request, Wait wait) const {
    // Before the password: a page that learned it still cannot use it from a browser.
    if (std::optional<QByteArray> refused = refusal(request))
        return refused;
    if (!authorized(request.query, request.headers))
        return unauthorizedAnswer_;
    // These two paths answer any method, so HEAD works on them; the routes below insist on GET or
    // POST and otherwise fall through to the 404.
    if (request.path == pingPath || request.path == infoPath)
        return pingAnswer_;
    // Sending goes through the sender and may take long, so it is left to a worker whenever
    // waiting is not allowed.
    if (request.method == post && (request.path == messageTextPath || request.path == messagePath))
        return wait == Wait::Never ? std::nullopt : std::optional(sendMessage(request));
    if (request.method == get && request.path == chatPath)
        return chatList(defaultChatLimit, wait);
    if (request.method == post && request.path == chatQueryPath) {
        // A body that is not a JSON object decodes to an empty map, so the limit is missing and
        // the default of 40 applies.
        const Value limit = decodeJson(request.body).value(QStringLiteral("limit"));
        const bool numeric = limit.isInt() || limit.isDouble();
        // Bounded before narrowing to int: an integer limit of 5000 becomes 1000, and -20 becomes
        // -1.
        return chatList(numeric ? int(qBound(qint64(-1), limit.asInt(), qint64(1000)))
                                : defaultChatLimit,
                        wait);
    }
    return notFoundAnswer_;
}

std::optional<QByteArray> ApiRouter::chatList(int limit, Wait wait) const {
    if (wait == Wait::Never) {
        // Only an answer already rendered from the very list the store still holds.
        const std::optional<Value::List> cached = store_.cachedRecentChats(limit);
        // Empty when the store has no current list or when that list was not rendered yet; either
        // way the caller falls back to a worker.
        return cached ? chatAnswers_->find(*cached) : std::nullopt;
    }
    const auto chats = store_.listRecentChats(limit);
    // A failed read is answered directly and never reaches the cache, so the next request tries
    // the store again.
    if (!chats.ok())
        return json(500, {{QStringLiteral("status"), 500},
                          {QStringLiteral("message"), chats.error().text}});
    return chatAnswers_->answer(chats.value(),
                                [](const Value::List& list) { return json(200, success(list)); });
}

QByteArray ApiRouter::sendMessage(const HttpRequest& request) const {
    const Value::Map body = decodeJson(request.body);
    const Value address = body.value(QStringLiteral("address"));
    const Value chatGuid = body.value(QStringLiteral("chatGuid"));
    QString to;
    // A string address wins over the chat GUID. With neither, the recipient is an empty text and
    // the sender decides what to report.
    if (address.isString())
        to = address.toString();
    else
        to = chatGuidAddress(chatGuid.isString() ? std::optional<QString>(chatGuid.toString())
                                                 : std::nullopt)
                 .value_or(QString());
    const Value message = body.value(QStringLiteral("message"));
    const Value text = body.value(QStringLiteral("text"));
    // A string "message" wins over "text" even when it is empty.
    const QString content = message.isString() ? message.toString() : text.toString();

    const Value::Map result = sender_.send(to, content);
    if (result.value(QStringLiteral("ok")).isTrue())
        return json(200, success(result));
    // The 502 answer carries the sender's whole result as data, with its error text, if it gave
    // one, lifted into the message.
    const Value error = result.value(QStringLiteral("error"));
    return json(502, {{QStringLiteral("status"), 502},
                      {QStringLiteral("message"),
                       error.isString() ? error.toString() : QStringLiteral("Send failed")},
                      {QStringLiteral("data"), result}});
}

// Builds the complete response. The length is taken from the encoded body, so it counts bytes and
// not characters. "Connection: close" promises one request per connection, so whoever sends these
// bytes must close the socket afterwards.
QByteArray ApiRouter::json(int status, const Value::Map& object) {
    QByteArray body = QJsonDocument(toJson(object).toObject()).toJson(QJsonDocument::Compact);
    if (body.isEmpty())
        body = "{}";
    QByteArray answer;
    // The extra 128 bytes leave room for the head, to avoid growing the buffer while appending.
    answer.reserve(body.size() + 128);
    answer +=
        "HTTP/1.1 " + QByteArray::number(status) + ' ' + (status == 200 ? "OK" : "Error") +
        "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
        "\r\nConnection: close\r\n\r\n";
    answer += body;
    return answer;
}

QByteArray ApiRouter::errorAnswer(int status, const QString& message, const QString& error) {
    return json(status, {{QStringLiteral("status"), status},
                         {QStringLiteral("message"), message},
                         {QStringLiteral("error"), error}});
}

// Malformed JSON and JSON that is not an object both give an empty map, so callers see missing
// fields and need no separate error path.
Value::Map ApiRouter::decodeJson(const QString& body) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    return fromJson(document.object()).toMap();
}

std::optional<QString> ApiRouter::chatGuidAddress(const std::optional<QString>& chatGuid) {
    if (!chatGuid)
        return std::nullopt;
    // "iMessage;-;+15550100" splits into "iMessage", "-" and "+15550100", and the last piece is
    // the address. A text without ";-;", such as "iMessage;+;chat12", comes back whole.
    if (!chatGuid->contains(QStringLiteral(";-;")))
        return *chatGuid;
    const QStringList pieces = chatGuid->split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    return pieces.last();
}

} // namespace tarvo::host
