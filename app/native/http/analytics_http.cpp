/*
 * Passes analytics requests to the app's HttpClient and converts its answers to the response type
 * the analytics interface expects.
 */
#include "analytics_http.h"

namespace tarvo {

namespace {

// The tooLarge flag is not carried over: a body past the limit arrives as status 0 with an error
// text.
MorvenaHttpResponse convert(HttpResponse r) {
    return {r.status, std::move(r.body), std::move(r.error)};
}

} // namespace

QCoro::Task<MorvenaHttpResponse> AnalyticsHttp::get(QUrl url, MorvenaHttpHeaders headers,
                                                    int timeoutMs) {
    co_return convert(co_await client_.get(std::move(url), std::move(headers), timeoutMs));
}

QCoro::Task<MorvenaHttpResponse> AnalyticsHttp::post(QUrl url, MorvenaHttpHeaders headers,
                                                     QByteArray body, int timeoutMs) {
    co_return convert(
        co_await client_.post(std::move(url), std::move(headers), std::move(body), timeoutMs));
}

} // namespace tarvo
