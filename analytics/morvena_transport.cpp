/*
 * Posts queued events to the service as one JSON request and reduces the outcome to true or false.
 * sendBatch joins the events' wire forms through batchBody and awaits the HTTP object this class
 * owns.
 */
#include "morvena_transport.h"

namespace tarvo {

namespace {

const MorvenaHttpHeaders kBatchHeaders{
    {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")},
    {QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")},
    {QByteArrayLiteral("User-Agent"), morvenaUserAgent}};

} // namespace

MorvenaTransport::MorvenaTransport(MorvenaConfig config, std::unique_ptr<MorvenaHttp> http)
    : config_(std::move(config))
    , http_(std::move(http)) {}

QUrl MorvenaTransport::batchUrl() const {
    return QUrl(config_.normalizedApiBase() + QStringLiteral("/api/analytics/batch"));
}

QByteArray MorvenaTransport::batchBody(const QList<MorvenaQueuedEvent>& events) {
    QByteArray body = "{\"events\":[";
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (i > 0)
            body += ',';
        body += events.at(i).toTrackPayload();
    }
    body += "]}";
    return body;
}

// The list is taken by value so that the coroutine holds its own copy while suspended.
QCoro::Task<bool> MorvenaTransport::sendBatch(QList<MorvenaQueuedEvent> events) {
    if (events.isEmpty())
        co_return true;
    if (!http_)
        co_return false;
    const MorvenaHttpResponse response =
        co_await http_->post(batchUrl(), kBatchHeaders, batchBody(events), config_.batchTimeoutMs);
    // Both tests must pass: a reported error fails the batch even with status 200, and so does a
    // 302 without one.
    co_return response.error.isEmpty() && response.status >= 200 && response.status <= 299;
}

} // namespace tarvo
