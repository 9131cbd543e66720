#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <qcorotask.h>

namespace tarvo {

namespace platform {
class PreferenceStore;
class UnifiedPushClient;
} // namespace platform

// Connects to the desktop's push distributor (the one the user chose, else the only one running).
// `deviceToken` then registers this installation with it and returns the endpoint URL the
// distributor hands out, the device's push token. A start that failed is not tried again this
// run, except one that waited for the user to choose a distributor.
class PushBootstrap : public QObject {
    Q_OBJECT
public:
    // The bus name the distributor calls back.
    static QString serviceName();
    // Where the user's choice of distributor (its bus name) is kept.
    static inline const QString distributorKey = QStringLiteral("tarvo.push.distributor");

    PushBootstrap(platform::UnifiedPushClient* client, platform::PreferenceStore* preferences,
                  QObject* parent = nullptr);

    // True once the start succeeded; false at once when it was tried already (even while that
    // first try is still running). A start that waits for the user to choose a distributor
    // counts as not tried: the next call tries again with their choice.
    QCoro::Task<bool> ensureInitialized();
    // The push token (the endpoint URL); none unless started, or when none came.
    QCoro::Task<std::optional<QString>> deviceToken();
    bool isReady() const { return ready_; }

    void setEndpointWaitMs(int ms) { endpointWaitMs_ = ms; }

Q_SIGNALS:
    // A new endpoint after the first one: the token changed and must be registered again.
    void tokenRefreshed(const QString& token);
    // The body of a push for this installation.
    void messageReceived(const QByteArray& body);

private:
    QString instanceToken();
    void onEndpoint(const QString& token, const QString& endpoint);

    platform::UnifiedPushClient* client_;
    platform::PreferenceStore* preferences_;
    bool attempted_ = false;
    bool ready_ = false;
    bool registering_ = false;
    int endpointWaitMs_ = 5000;
    QString endpoint_;
};

} // namespace tarvo
