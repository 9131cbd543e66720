#pragma once

#include <QJsonObject>
#include <QString>

namespace tarvo {

// How the app configures its analytics client.
struct MorvenaConfig {
    QString siteId = QStringLiteral("tarvo");
    QString apiOrigin; // the analytics service
    QString product = QStringLiteral("tarvo_mobile");
    int flushDelayMs = 2000;
    int windowChangeDelayMs = 750;
    int batchSize = 25;
    int queueSize = 200;
    qint64 sessionTimeoutMs = 1800000;
    int batchTimeoutMs = 12000;
    int runtimeTimeoutMs = 8000;
    QJsonObject defaultProperties;

    // The origin without one trailing "/".
    QString normalizedApiBase() const {
        return apiOrigin.endsWith(u'/') ? apiOrigin.chopped(1) : apiOrigin;
    }
};

// What the client says it is: the "platform" of events and the "source" of the device context.
inline const QString morvenaToolkit = QStringLiteral("qt");
// The client's User-Agent.
inline const QByteArray morvenaUserAgent = QByteArrayLiteral("morvena_analytics/0.2.0");

} // namespace tarvo
