#pragma once

#include "engine/method_channel.h"
#include "imessage_host_status.h"

#include <QList>
#include <qcorotask.h>

namespace tarvo {

// What the host made of a chosen Messages database: its status once it reads there, or why it
// refused the path (and kept the database it had).
struct IMessageDatabaseChoice {
    std::optional<IMessageHostStatus> status;
    QString refusal;
};

// The app's client of the host's iMessage channel. Every failure becomes a record the native hub
// can show; nothing is thrown.
class IMessageBridge {
public:
    explicit IMessageBridge(engine::BinaryMessenger* messenger);

    QCoro::Task<IMessageHostStatus> status();
    QCoro::Task<IMessageHostStatus> requestPermissions();
    QCoro::Task<> openPrivacyPane();
    QCoro::Task<IMessageDatabaseChoice> setDatabasePath(QString path);
    QCoro::Task<IMessageHostStatus> setAccountMode(IMessageAccountMode mode);
    QCoro::Task<IMessageHostStatus> setEnabled(bool enabled);
    QCoro::Task<QList<IMessageChatPreview>> listRecentChats();
    QCoro::Task<IMessageSendResult> send(QString address, QString body);
    // The loopback API's password, shown only when the user asks; none when the host has none.
    QCoro::Task<std::optional<QString>> apiPassword();
    // A new password (made by the host when empty); the running API takes it at once.
    QCoro::Task<IMessageHostStatus> setApiPassword(QString password = {});
    // Without a keyring: keep the password in the config file, as the user chose.
    QCoro::Task<IMessageHostStatus> keepApiPasswordInConfig();

private:
    QCoro::Task<IMessageHostStatus> statusCall(QString method, engine::Value arguments);
    QCoro::Task<std::optional<QString>> passwordCall(QString method);
    QCoro::Task<IMessageDatabaseChoice> databaseCall(QString method, engine::Value arguments);

    engine::MethodChannel channel_;
};

} // namespace tarvo
