#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <qcorotask.h>

namespace tarvo::platform {

class UnifiedPushConnector;

// A UnifiedPush connector on the session bus: finds a distributor
// (org.unifiedpush.Distributor.*), registers with it and receives its calls on
// /org/unifiedpush/Connector. Speaks the second version of the interfaces when the distributor
// offers it, else the first. Calls from anyone but the chosen distributor are refused.
class UnifiedPushClient : public QObject {
    Q_OBJECT
public:
    explicit UnifiedPushClient(QObject* parent = nullptr);
    UnifiedPushClient(const QDBusConnection& bus, QObject* parent = nullptr);
    ~UnifiedPushClient() override;

    void setCallTimeout(int ms) { callTimeoutMs_ = ms; }

    // The distributors' bus names running now, sorted; none when the bus does not answer.
    static QCoro::Task<std::optional<QStringList>> runningDistributors(QDBusConnection bus,
                                                                       int timeoutMs = 5000);

    // Picks the distributor and exports the connector under `serviceName`; empty on success, else
    // why it failed. The distributor is `chosen` (the user's choice) when that one runs, the
    // only one running when no choice was made; never one picked by its name: any program can
    // own a name. With several running and no choice, `needsChoice()` is true afterwards.
    QCoro::Task<QString> start(QString serviceName, QString chosen = {});
    bool needsChoice() const { return needsChoice_; }
    // Asks for an endpoint for `token` (ours, stable across runs); the endpoint comes in
    // `newEndpoint`. Empty on success, else why it failed.
    QCoro::Task<QString> registerApp(QString token, QString description);
    QString distributor() const { return distributorName_; }

Q_SIGNALS:
    void newEndpoint(const QString& token, const QString& endpoint);
    void message(const QString& token, const QByteArray& body, const QString& id);
    void unregistered(const QString& token);

private:
    friend class UnifiedPushConnector;
    // Whether a call to the connector came from the chosen distributor.
    bool fromDistributor(const QString& sender) const;

    QDBusConnection bus_;
    int callTimeoutMs_ = 5000;
    QString serviceName_;
    QString distributorName_;
    QString distributorOwner_;
    bool needsChoice_ = false;
    std::unique_ptr<UnifiedPushConnector> connector_;
};

} // namespace tarvo::platform
