#pragma once

#include "engine/value.h"
#include "http_request.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace tarvo::host {

class IMessageSender;
class IMessageStore;
class RenderedAnswers;

// Answers the BlueBubbles-style routes. Reads only its immutable fields, its thread-safe cache of
// rendered chat lists, and calls the store and the sender, so it may serve several threads at
// once.
class ApiRouter {
public:
    ApiRouter(const IMessageStore& store, const IMessageSender& sender, QString password);
    ~ApiRouter();
    ApiRouter(const ApiRouter&) = delete;
    ApiRouter& operator=(const ApiRouter&) = delete;

    // True for the routes that read the database or run a script: they go to a worker.
    bool isSlow(const HttpRequest& request) const;
    // The whole answer; to a HEAD request only its head, with the length the body would have.
    QByteArray respond(const HttpRequest& request) const;

    bool authorized(const QMap<QString, QString>& query,
                    const QMap<QString, QString>& headers) const;
    // An answer refusing a request that a web page could have made: a Host that is not this
    // machine's loopback name with the port it came in on (a DNS-rebound page), or an Origin
    // other than the API's own (a cross-site form or fetch). None for a local program's request.
    std::optional<QByteArray> refusal(const HttpRequest& request) const;

    static QByteArray json(int status, const engine::Value::Map& object);
    // {"status", "message", "error"}: the shape of the answers that refuse a request.
    static QByteArray errorAnswer(int status, const QString& message, const QString& error);
    static engine::Value::Map decodeJson(const QString& body);
    static std::optional<QString> chatGuidAddress(const std::optional<QString>& chatGuid);

private:
    QByteArray route(const HttpRequest& request) const;
    QByteArray sendMessage(const HttpRequest& request) const;
    QByteArray chatList(int limit) const;

    const IMessageStore& store_;
    const IMessageSender& sender_;
    QByteArray password_;
    QByteArray pingAnswer_;
    QByteArray unauthorizedAnswer_;
    QByteArray notFoundAnswer_;
    QByteArray foreignHostAnswer_;
    QByteArray foreignOriginAnswer_;
    std::unique_ptr<RenderedAnswers> chatAnswers_;
};

// Equal texts in time that depends only on their lengths, not on where they first differ.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);

} // namespace tarvo::host
