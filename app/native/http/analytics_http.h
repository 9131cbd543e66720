#pragma once

#include "morvena_http.h"
#include "native/http/http_client.h"

namespace tarvo {

// The analytics client's HTTP over the app's own client, which reaches the developer-mode
// hosts on loopback.
class AnalyticsHttp : public MorvenaHttp {
public:
    QCoro::Task<MorvenaHttpResponse> get(QUrl url, MorvenaHttpHeaders headers,
                                         int timeoutMs) override;
    QCoro::Task<MorvenaHttpResponse> post(QUrl url, MorvenaHttpHeaders headers, QByteArray body,
                                          int timeoutMs) override;

private:
    HttpClient client_;
};

} // namespace tarvo
