#pragma once

#include "http_exchange.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <optional>
#include <variant>

namespace tarvo::standin {

// A canned answer set through the control API: it replaces what a route would answer.
struct RouteOverride {
    int id = 0;
    QByteArray method; // empty: any method
    QString host;      // empty: any host
    QString path;      // exact, or a prefix when it ends in "*"
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    HeaderList headers;         // sent as given
    qint64 declaredLength = -1; // a Content-Length larger than the body: the answer breaks off
    int remaining = -1;         // answers left; -1: until cleared

    bool matches(const HttpRequest& request) const;
};

class RouteOverrides {
public:
    // Reads {"path", "status", "method"?, "host"?, "body"?, "contentType"?, "headers"? (an
    // object of texts), "declaredLength"? (more bytes than the body: the connection closes
    // after the body), "times"?}.
    // Returns the new override's id, or an error text.
    std::variant<int, QString> add(const QJsonObject& fields);
    std::optional<HttpResponse> answer(const HttpRequest& request);
    void clear() { overrides_.clear(); }
    QJsonArray toJson() const;

private:
    QList<RouteOverride> overrides_;
    int nextId_ = 1;
};

} // namespace tarvo::standin
