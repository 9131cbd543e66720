// The login keyring through QtKeychain on a private session bus, where the keyring service takes
// every call and answers none until the test says so.

#include "imessage/secret_keyring.h"
#include "support/bus_round_trip.h"
#include "support/skip_or_fail.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>
#include <qcorotask.h>

using tarvo::host::SecretKeyring;
using tarvo::host::SystemKeyring;

namespace {

// Takes every call under its path and keeps it unanswered.
class SilentService : public QDBusVirtualObject {
public:
    QList<QDBusMessage> held;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        held << message;
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
};

} // namespace

class SecretKeyringTest : public QObject {
    Q_OBJECT

    QProcess bus_;
    SilentService service_;

private Q_SLOTS:
    void initTestCase() {
        // Before anything in this process opens the session bus.
        bus_.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address")});
        if (!bus_.waitForStarted(5000))
            TARVO_SKIP("dbus-daemon cannot run here");
        QTRY_VERIFY_WITH_TIMEOUT(bus_.canReadLine(), 5000);
        const QByteArray address = bus_.readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        qputenv("XDG_CURRENT_DESKTOP", "KDE");
        qputenv("KDE_SESSION_VERSION", "5");

        QDBusConnection owner =
            QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("owner"));
        QVERIFY2(owner.isConnected(), qPrintable(owner.lastError().message()));
        QVERIFY(
            owner.registerVirtualObject(QStringLiteral("/"), &service_, QDBusConnection::SubPath));
        for (const char* name : {"org.kde.kwalletd5", "org.freedesktop.secrets"})
            QVERIFY(owner.registerService(QString::fromLatin1(name)));
    }

    void cleanupTestCase() {
        QDBusConnection::disconnectFromBus(QStringLiteral("owner"));
        bus_.kill();
        bus_.waitForFinished();
    }

    // The call returns at once and the wait ends at the time limit, not at the bus's own.
    void silentKeyringIsUnreachableAtTheTimeLimit() {
        SystemKeyring keyring(400);
        QElapsedTimer timer;
        timer.start();
        QCoro::Task<SecretKeyring::ReadResult> read = keyring.read(QStringLiteral("item"));
        QVERIFY(!read.isReady());
        QCOMPARE(QCoro::waitFor(read).status, SecretKeyring::Status::Unreachable);
        QVERIFY2(timer.elapsed() >= 350 && timer.elapsed() < 5000,
                 qPrintable(QString::number(timer.elapsed())));
        QVERIFY(!service_.held.isEmpty());

        timer.restart();
        QVERIFY(!QCoro::waitFor(keyring.write(QStringLiteral("item"), QStringLiteral("v"))));
        QVERIFY(timer.elapsed() < 5000);
    }

    // The jobs left behind still get their answers; nothing waits for them any more.
    void lateAnswersAreHarmless() {
        QVERIFY(!service_.held.isEmpty());
        QDBusConnection owner(QStringLiteral("owner"));
        for (const QDBusMessage& call : std::as_const(service_.held))
            owner.send(call.createErrorReply(QDBusError::Failed, QStringLiteral("too late")));
        service_.held.clear();
        // Answered after the late ones: those have reached the keyring's jobs by then.
        QVERIFY(tarvo::test::roundTrip(QDBusConnection::sessionBus(), owner.baseService()));
    }
};

QTEST_GUILESS_MAIN(SecretKeyringTest)
#include "test_secret_keyring.moc"
