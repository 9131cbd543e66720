#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <qcorotask.h>

namespace tarvo {

struct MorvenaHttpResponse {
    int status = 0; // 0 when no answer came
    QByteArray body;
    QString error; // empty when an answer came
};

using MorvenaHttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// The HTTP the client needs, given by the app (which knows how to reach its hosts). Never
// throws: failures come back in the response.
class MorvenaHttp {
public:
    virtual ~MorvenaHttp() = default;
    virtual QCoro::Task<MorvenaHttpResponse> get(QUrl url, MorvenaHttpHeaders headers,
                                                 int timeoutMs) = 0;
    virtual QCoro::Task<MorvenaHttpResponse> post(QUrl url, MorvenaHttpHeaders headers,
                                                  QByteArray body, int timeoutMs) = 0;
};

// Each client object that talks HTTP makes its own.
using MorvenaHttpFactory = std::function<std::unique_ptr<MorvenaHttp>()>;

} // namespace tarvo
