#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace tarvo::test {

// A session bus of the test's own: a dbus-daemon it starts and stops, reached only through the
// connections it hands out, so nothing of the user's desktop is touched.
class PrivateBus {
public:
    PrivateBus() = default;
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool start();
    // The same, with `serviceDir` searched for the .service files of names the bus starts on
    // demand (D-Bus activation).
    bool start(const QString& serviceDir);
    QString error() const { return error_; }
    QString address() const { return address_; }
    // A new connection to the bus under `name` (a peer of its own).
    QDBusConnection connect(const QString& name);

private:
    QProcess daemon_;
    QString config_;
    QString address_;
    QString error_;
    QStringList names_;
};

// A notification server (org.freedesktop.Notifications) that records what it is asked to show
// and sends the signals a real one sends when the user clicks or closes.
class TestNotificationServer : public QDBusVirtualObject {
public:
    struct Notify {
        QString appName;
        quint32 replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        qint32 expireTimeout = 0;
        quint32 id = 0; // what the server answered
    };

    ~TestNotificationServer() override;
    // Takes the server's name on `bus`; false when it could not.
    bool serve(QDBusConnection bus);
    // Answers nothing from now on (a hung server).
    void setSilent(bool silent) { silent_ = silent; }

    void invokeAction(quint32 id, const QString& key);
    void sendActivationToken(quint32 id, const QString& token);
    void close(quint32 id, quint32 reason = 2);

    QList<Notify> notified;
    // The ids the client asked to close (CloseNotification).
    QList<quint32> closedByClient;
    // The notifications shown and not closed since.
    QList<quint32> onScreen() const;
    // What GetCapabilities answers.
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void signal(const QString& name, const QVariantList& arguments);

    QDBusConnection bus_{QString()};
    quint32 nextId_ = 100;
    bool silent_ = false;
};

// A UnifiedPush distributor speaking the first version of the interfaces (or the second, when
// asked): every registration gets an endpoint on `endpointBase` + "/" + token, and `deliver`
// hands a message to the app.
class TestDistributor : public QDBusVirtualObject {
public:
    struct Registration {
        QString service;
        QString token;
        QString description;
    };

    ~TestDistributor() override;
    bool serve(QDBusConnection bus, QString endpointBase, int version = 1,
               QString name = QStringLiteral("org.unifiedpush.Distributor.test"));
    // Sends the registered app a message for `token`, as the distributor does on a push.
    void deliver(const QString& token, const QByteArray& body);
    // Hands out a new endpoint for `token` (the token changed).
    void refresh(const QString& token, const QString& endpoint);

    QList<Registration> registrations;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void callConnector(const QString& member, const QVariantList& arguments);

    QDBusConnection bus_{QString()};
    QString endpointBase_;
    QString name_;
    int version_ = 1;
};

} // namespace tarvo::test
