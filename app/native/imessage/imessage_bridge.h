#pragma once

#include "engine/method_channel.h"
#include "imessage_host_status.h"

#include <QList>
#include <qcorotask.h>

namespace tarvo {

// The app's client of the host's iMessage channel. Every failure becomes a record the native hub
// can show; nothing is thrown.
class IMessageBridge {
public:
    static const QString channelName;

    explicit IMessageBridge(engine::BinaryMessenger* messenger);

    QCoro::Task<IMessageHostStatus> status();
    QCoro::Task<IMessageHostStatus> requestPermissions();
    QCoro::Task<> openPrivacyPane();
    QCoro::Task<IMessageHostStatus> setAccountMode(IMessageAccountMode mode);
    QCoro::Task<IMessageHostStatus> setEnabled(bool enabled);
    QCoro::Task<QList<IMessageChatPreview>> listRecentChats();
    QCoro::Task<IMessageSendResult> send(QString address, QString body);

private:
    QCoro::Task<IMessageHostStatus> statusCall(QString method, engine::Value arguments);

    engine::MethodChannel channel_;
};

} // namespace tarvo
