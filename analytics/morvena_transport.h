#pragma once

#include "morvena_config.h"
#include "morvena_http.h"
#include "morvena_queued_event.h"

#include <QList>
#include <memory>
#include <qcorotask.h>

namespace tarvo {

// Delivers batches of events to the analytics service.
class MorvenaTransport {
public:
    MorvenaTransport(MorvenaConfig config, std::unique_ptr<MorvenaHttp> http);

    // True when the service accepted the batch (any 2xx); an empty batch is accepted without a
    // request. Never throws.
    QCoro::Task<bool> sendBatch(QList<MorvenaQueuedEvent> events);

    QUrl batchUrl() const;
    static QByteArray batchBody(const QList<MorvenaQueuedEvent>& events);

private:
    MorvenaConfig config_;
    std::unique_ptr<MorvenaHttp> http_;
};

} // namespace tarvo
