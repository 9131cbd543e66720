#pragma once

#include "http_exchange.h"

#include <QDateTime>
#include <QJsonArray>
#include <QList>

namespace tarvo::standin {

// What the platform side saw, for tests to read back through the control API.
struct LoggedRequest {
    QDateTime at;
    QByteArray method;
    QString host;
    QString path;
    QString query;
    HeaderList headers;
    QByteArray body;
    int status = 0;
};

class RequestLog {
public:
    explicit RequestLog(qsizetype capacity = 2000)
        : capacity_(capacity) {}

    void record(const HttpRequest& request, int status);
    void clear() { entries_.clear(); }
    qsizetype size() const { return entries_.size(); }
    // Entries in arrival order, optionally only those of one host and/or path.
    QJsonArray toJson(const QString& host = {}, const QString& path = {}) const;

private:
    qsizetype capacity_;
    QList<LoggedRequest> entries_;
};

} // namespace tarvo::standin
