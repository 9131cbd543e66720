#include "imessage_hub_card.h"

#include "platform/dialog/dialog_outcome.h"
#include "ui/hub/imessage_card.h"
#include "ui/hub/imessage_test_dialog.h"

#include <QDialog>
#include <QPointer>
#include <memory>
#include <utility>

namespace tarvo {

namespace {

// Texts used inside coroutines live here: GCC 12 mishandles string literals in their frames.
const QString kSending = QStringLiteral("Sending iMessage…");
const QString kNoPassword = QStringLiteral("The iMessage host has no API password to show");
const QString kPasswordCopied = QStringLiteral("API password copied");
const QString kPasswordReplaced =
    QStringLiteral("New API password set; agents must use it from now on");
const QString kPasswordInConfig = QStringLiteral("API password kept in the config file");
const QString kConfigStorage = QStringLiteral("config");
const QString kHostOff = QStringLiteral("iMessage host off — agents will not text this Apple ID");

QString hostStatusLine(const IMessageHostStatus& status, bool turnedOn) {
    if (!turnedOn)
        return kHostOff;
    return QStringLiteral("iMessage host ") +
           (status.apiRunning ? status.apiUrl.value_or(QString()) : QStringLiteral("starting"));
}

QString accountLine(IMessageAccountMode mode) {
    return QStringLiteral("Account mode: ") + (mode == IMessageAccountMode::Personal
                                                   ? QStringLiteral("personal")
                                                   : QStringLiteral("dedicated"));
}

QString sendLine(const IMessageSendResult& result) {
    if (result.ok)
        return QStringLiteral("Sent via ") +
               result.method.value_or(QStringLiteral("Messages.app")) + QStringLiteral(" to ") +
               result.address;
    return QStringLiteral("Send failed: ") + result.error.value_or(QStringLiteral("unknown"));
}

} // namespace

IMessageHubCard::IMessageHubCard(DaypartController* daypart, engine::BinaryMessenger* messenger,
                                 std::function<void(const QString&)> status,
                                 std::function<void(const QString&)> copyText, QWidget* parent)
    : QObject(parent)
    , imessage_(messenger)
    , status_(std::move(status))
    , copyText_(std::move(copyText)) {
    IMessageCard::Actions actions;
    actions.probe = [this] { probe(); };
    actions.grant = [this] { grant(); };
    actions.openPrivacyPane = [this] { openPrivacyPane(); };
    actions.testSend = [this] { testSend(); };
    actions.setEnabled = [this](bool on) { setEnabled(on); };
    actions.setAccountMode = [this](IMessageAccountMode mode) { setAccountMode(mode); };
    actions.revealPassword = [this] { revealPassword(false); };
    actions.copyPassword = [this] { revealPassword(true); };
    actions.newPassword = [this] { newPassword(); };
    actions.keepPasswordInConfig = [this] { keepPasswordInConfig(); };
    card_ = new IMessageCard(daypart, std::move(actions), parent);
}

void IMessageHubCard::show(const IMessageHostStatus& status) {
    hostStatus_ = status;
    card_->show(hostStatus_, chats_);
}

QCoro::Task<> IMessageHubCard::probe() {
    const QPointer<IMessageHubCard> self(this);
    const IMessageHostStatus status = co_await imessage_.status();
    if (!self)
        co_return;
    QList<IMessageChatPreview> chats;
    if (status.fullDiskAccess) {
        chats = co_await imessage_.listRecentChats();
        if (!self)
            co_return;
    }
    chats_ = chats;
    show(status);
    status_(status.summary());
}

QCoro::Task<> IMessageHubCard::setEnabled(bool on) {
    const QPointer<IMessageHubCard> self(this);
    const IMessageHostStatus status = co_await imessage_.setEnabled(on);
    if (!self)
        co_return;
    show(status);
    status_(hostStatusLine(status, on));
}

QCoro::Task<> IMessageHubCard::grant() {
    const QPointer<IMessageHubCard> self(this);
    const IMessageHostStatus status = co_await imessage_.requestPermissions();
    if (!self)
        co_return;
    show(status);
    status_(status.summary());
}

QCoro::Task<> IMessageHubCard::openPrivacyPane() {
    co_await imessage_.openPrivacyPane();
}

QCoro::Task<> IMessageHubCard::setAccountMode(IMessageAccountMode mode) {
    const QPointer<IMessageHubCard> self(this);
    const IMessageHostStatus status = co_await imessage_.setAccountMode(mode);
    if (!self)
        co_return;
    show(status);
    status_(accountLine(mode));
}

QCoro::Task<> IMessageHubCard::testSend() {
    const QPointer<IMessageHubCard> self(this);
    auto* dialog = new IMessageTestDialog(card_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Read when "Send" is pressed: the dialog deletes itself on closing, before the wait ends.
    auto typed = std::make_shared<std::pair<QString, QString>>();
    connect(dialog, &QDialog::accepted, dialog, [dialog, typed] {
        *typed = {dialog->address(), dialog->body()};
    });
    const std::optional<int> answer = co_await platform::openAndAwait(dialog);
    if (!self || answer != QDialog::Accepted)
        co_return;
    status_(kSending);
    card_->showTestOutcome(kSending);
    const IMessageSendResult result = co_await imessage_.send(typed->first, typed->second);
    if (!self)
        co_return;
    status_(sendLine(result));
    card_->showTestOutcome(sendLine(result));
}

QCoro::Task<> IMessageHubCard::revealPassword(bool copy) {
    const QPointer<IMessageHubCard> self(this);
    const std::optional<QString> password = co_await imessage_.apiPassword();
    if (!self)
        co_return;
    if (!password) {
        status_(kNoPassword);
        co_return;
    }
    if (!copy) {
        card_->setRevealedPassword(*password);
        co_return;
    }
    if (copyText_)
        copyText_(*password);
    status_(kPasswordCopied);
}

QCoro::Task<> IMessageHubCard::newPassword() {
    const QPointer<IMessageHubCard> self(this);
    const IMessageHostStatus status = co_await imessage_.setApiPassword();
    if (!self)
        co_return;
    show(status);
    const bool wasShown = !card_->shownPassword().isEmpty();
    card_->setRevealedPassword(QString());
    status_(status.error ? status.summary() : kPasswordReplaced);
    if (wasShown)
        co_await revealPassword(false);
}

QCoro::Task<> IMessageHubCard::keepPasswordInConfig() {
    const QPointer<IMessageHubCard> self(this);
    const IMessageHostStatus status = co_await imessage_.keepApiPasswordInConfig();
    if (!self)
        co_return;
    show(status);
    status_(status.passwordStorage == kConfigStorage ? kPasswordInConfig : status.summary());
}

} // namespace tarvo
