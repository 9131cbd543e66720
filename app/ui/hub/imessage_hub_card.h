#pragma once

#include "native/imessage/imessage_bridge.h"
#include "ui/hub/messages_database_chooser.h"

#include <QObject>
#include <functional>
#include <optional>
#include <qcorotask.h>

class QWidget;

namespace tarvo {

class DaypartController;
class IMessageCard;

// The hub's iMessage card with its client of the host: makes the calls the card's presses ask
// for and shows what the host answers. Outcomes go to `status`; `chooser` (the file dialog when
// empty) picks the Messages database.
class IMessageHubCard : public QObject {
    Q_OBJECT
public:
    IMessageHubCard(DaypartController* daypart, engine::BinaryMessenger* messenger,
                    std::function<void(const QString&)> status,
                    std::function<void(const QString&)> copyText, MessagesDatabaseChooser chooser,
                    QWidget* parent);

    IMessageCard* card() const { return card_; }
    QCoro::Task<> probe();

private:
    QCoro::Task<> setEnabled(bool on);
    QCoro::Task<> grant();
    QCoro::Task<> chooseDatabase();
    QCoro::Task<> setAccountMode(IMessageAccountMode mode);
    QCoro::Task<> testSend();
    QCoro::Task<> revealPassword(bool copy);
    QCoro::Task<> newPassword();
    QCoro::Task<> keepPasswordInConfig();
    void show(const IMessageHostStatus& status);

    IMessageBridge imessage_;
    std::function<void(const QString&)> status_;
    std::function<void(const QString&)> copyText_;
    MessagesDatabaseChooser chooser_;
    IMessageCard* card_ = nullptr;
    std::optional<IMessageHostStatus> hostStatus_;
    QList<IMessageChatPreview> chats_;
};

} // namespace tarvo
