#pragma once

#include "engine/event_channel.h"
#include "engine/method_channel.h"

#include <QObject>
#include <memory>
#include <optional>
#include <qcorotask.h>

namespace tarvo::platform {
class PreferenceStore;
}

namespace tarvo::host {

class AppleScriptRunner;
class ApiPassword;
class IMessageApiServer;
class IMessageSender;
class IMessageStore;
class SecretKeyring;

// The host's side of the iMessage integration: the method channel "com.halvern.tarvo/imessage"
// and the event channel "com.halvern.tarvo/imessage_events". Owns the store, the sender and,
// while the host is enabled, the API server.
class IMessageChannel : public QObject {
    Q_OBJECT
public:
    struct Options {
        // Read unless the user chose a database; empty: the store's default.
        QString databasePath;
        std::shared_ptr<const AppleScriptRunner> runner; // null: osascript
        std::shared_ptr<SecretKeyring> keyring;          // null: the login keyring
        quint16 preferredPort = 1234;
    };

    IMessageChannel(engine::BinaryMessenger* messenger, platform::PreferenceStore& preferences,
                    QObject* parent = nullptr);
    IMessageChannel(engine::BinaryMessenger* messenger, platform::PreferenceStore& preferences,
                    Options options, QObject* parent = nullptr);
    ~IMessageChannel() override;

    // These wait for the API password, which the keyring may be slow to give.
    QCoro::Task<engine::Value::Map> status();
    // Asks for the automation permission again, tells the listener, then gives the status.
    QCoro::Task<engine::Value::Map> requestPermissions();
    // False when the server cannot listen, or when stopApi() came during the wait.
    QCoro::Task<bool> startApi();
    void stopApi();
    QCoro::Task<QString> apiPassword();
    QString currentAccountMode() const;
    void setAccountMode(const QString& mode);
    bool openPrivacyPane(const QString& pane);
    // Reads the Messages database at `path` from now on, and in later runs, when it is one this
    // process can read; otherwise says why not and keeps the database it had.
    std::optional<QString> refuseDatabase(const QString& path) const;
    QCoro::Task<engine::Value::Map> useDatabase(QString path);

    IMessageStore& store() { return *store_; }
    const IMessageApiServer* api() const { return api_.get(); }

private:
    void handle(const engine::MethodCall& call, engine::MethodResult result);
    // Answers `result` with what `reply` gives, unless the channel is gone by then.
    QCoro::Task<> answer(QCoro::Task<engine::Value::Map> reply, engine::MethodResult result);
    // Starts the API, then gives the status.
    QCoro::Task<engine::Value::Map> enable();
    QCoro::Task<> revealPassword(engine::MethodResult result);
    QCoro::Task<engine::Value::Map> replacePassword(QString password);
    QCoro::Task<engine::Value::Map> keepPasswordInConfig();
    engine::Value::Map statusWith(bool passwordSet) const;
    bool serveApi(const QString& password, std::optional<quint16> port = std::nullopt);
    void renewAutomationStatus();
    void watchStore();
    void sendEvent(const QString& type, const engine::Value::Map& payload);

    platform::PreferenceStore& preferences_;
    Options options_;
    std::unique_ptr<IMessageStore> store_;
    std::unique_ptr<IMessageSender> sender_;
    std::shared_ptr<SecretKeyring> keyring_;
    std::unique_ptr<ApiPassword> password_;
    std::unique_ptr<IMessageApiServer> api_;
    int stops_ = 0; // stopApi() calls, so that a start waiting for the password can tell
    std::optional<engine::EventSink> sink_;
    engine::MethodChannel channel_;
    engine::EventChannel events_;
};

} // namespace tarvo::host
