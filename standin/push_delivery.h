#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QString>

namespace tarvo::standin {

// Sends a push to registered endpoints, the way the platform hands pushes to a distributor's
// server. Only plain-HTTP loopback endpoints are reached: the stand-in talks to test
// distributors on this machine and nowhere else.
class PushDelivery {
public:
    // Posts `body` to every registered endpoint (or only `endpoint`, when given) that is a
    // loopback URL; the number of posts started.
    int deliver(const QJsonArray& registrations, const QString& endpoint, const QByteArray& body);

    static bool isLoopbackEndpoint(const QUrl& url);

private:
    QNetworkAccessManager network_;
};

} // namespace tarvo::standin
