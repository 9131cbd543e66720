#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <memory>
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

    // Finds a distributor and exports the connector under `serviceName`; empty on success, else
    // why it failed.
    QCoro::Task<QString> start(QString serviceName);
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
    std::unique_ptr<UnifiedPushConnector> connector_;
};

} // namespace tarvo::platform
