#pragma once

#include "escalation_store.h"
#include "one_time_codes.h"
#include "push_delivery.h"
#include "request_log.h"
#include "route_overrides.h"
#include "session_store.h"
#include "standin_hosts.h"

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <optional>

namespace tarvo::standin {

// One analytics batch as it arrived, and how it was answered.
struct AnalyticsBatch {
    QDateTime at;
    int status = 200;
    QJsonArray events;
};

// Batches answered with this status instead of being accepted; `times` 0 means every one.
struct AnalyticsFailure {
    int status = 500;
    int times = 0;
};

struct DemoUser {
    QString id;
    QString email;
    QString name;
};

// Everything the stand-in remembers during a run; the routes read and change it.
struct StandinState {
    explicit StandinState(StandinHosts hosts = StandinHosts::fromBuild());

    StandinHosts hosts;
    QList<DemoUser> users;
    OneTimeCodes codes;
    SessionStore sessions;
    EscalationStore escalations;
    RouteOverrides overrides;
    RequestLog log;
    QJsonArray pushTokens;
    PushDelivery pushDelivery;
    QJsonArray analyticsEvents;
    QList<AnalyticsBatch> analyticsBatches;
    std::optional<AnalyticsFailure> analyticsFailure;
    // The release manifest's bytes when a test set them; otherwise the one of this build.
    std::optional<QByteArray> manifest;
    int port = 443;

    const DemoUser& demoUser() const { return users.first(); }
    std::optional<DemoUser> userById(const QString& id) const;
    std::optional<DemoUser> userByEmail(const QString& email) const;

    // Back to the state of a fresh start (seeded escalations included).
    void reset();
    // "https://host" plus ":port" when the port is not 443.
    QString originOf(const QString& host) const;

private:
    void seed();
};

} // namespace tarvo::standin
