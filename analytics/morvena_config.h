#pragma once

#include <QJsonObject>
#include <QString>
#include <functional>

namespace tarvo {

// How the app configures its analytics client.
struct MorvenaConfig {
    QString siteId = QStringLiteral("tarvo");
    QString apiOrigin; // the analytics service
    // When given, asked at every request instead: the origin follows the app's environment.
    std::function<QString()> currentApiOrigin;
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
        const QString origin = currentApiOrigin ? currentApiOrigin() : apiOrigin;
        return origin.endsWith(u'/') ? origin.chopped(1) : origin;
    }
};

// What the client says it is: the "platform" of events and the "source" of the device context.
inline const QString morvenaToolkit = QStringLiteral("qt");
// The client's User-Agent.
inline const QByteArray morvenaUserAgent = QByteArrayLiteral("morvena_analytics/0.2.0");

} // namespace tarvo
