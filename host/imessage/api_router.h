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

// Answers the API's routes. Reads only its immutable fields, its thread-safe cache of rendered
// chat lists, and calls the store and the sender, so it may serve several threads at once.
class ApiRouter {
public:
    ApiRouter(const IMessageStore& store, const IMessageSender& sender, QString password);
    ~ApiRouter();
    ApiRouter(const ApiRouter&) = delete;
    ApiRouter& operator=(const ApiRouter&) = delete;

    // The whole answer; to a HEAD request only its head, with the length the body would have.
    QByteArray respond(const HttpRequest& request) const;
    // The same answer when it is ready without reading rows, waiting for a lock or running a
    // script (a chat list the database has not changed since is); none when a worker must
    // compute it with respond().
    std::optional<QByteArray> respondAtOnce(const HttpRequest& request) const;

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
    enum class Wait { Allowed, Never };
    // None only when `wait` is Never and the answer needs a worker.
    std::optional<QByteArray> route(const HttpRequest& request, Wait wait) const;
    QByteArray sendMessage(const HttpRequest& request) const;
    std::optional<QByteArray> chatList(int limit, Wait wait) const;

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
