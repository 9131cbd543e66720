/*
 * Connects the iMessage card to the host: each press starts a coroutine that asks imessage_,
 * waits, then passes the answer to the card and a short line to status_. The last host status and
 * chats are kept here, and show() hands both to the card, so an action that changes just the
 * status redraws with the threads already known. This object can be destroyed during a wait, so
 * the coroutines hold a QPointer to it and test it after a wait before touching a member.
 */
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

// Texts used inside coroutines come from here: GCC 12 mishandles string literals in their
// frames.
QString sending() {
    return IMessageHubCard::tr("Sending iMessage…");
}
QString noPassword() {
    return IMessageHubCard::tr("The iMessage host has no API password to show");
}
QString passwordCopied() {
    return IMessageHubCard::tr("API password copied");
}
QString passwordReplaced() {
    return IMessageHubCard::tr("New API password set; agents must use it from now on");
}
QString passwordInConfig() {
    return IMessageHubCard::tr("API password kept in the config file");
}
// Compares with the same word that IMessageCard::show() uses for its storage text; the two have to
// change together.
bool keptInConfig(const IMessageHostStatus& status) {
    return status.passwordStorage == QLatin1String("config");
}

// `turnedOn` is what the user asked for, not what the host reports. With it true and the API not
// running yet, the line reads "iMessage host starting".
QString hostStatusLine(const IMessageHostStatus& status, bool turnedOn) {
    if (!turnedOn)
        return IMessageHubCard::tr("iMessage host off — agents will not text this account");
    return IMessageHubCard::tr("iMessage host %1")
        .arg(status.apiRunning ? status.apiUrl.value_or(QString())
                               : IMessageHubCard::tr("starting"));
}

QString accountLine(IMessageAccountMode mode) {
    return mode == IMessageAccountMode::Personal ? IMessageHubCard::tr("Account mode: personal")
                                                 : IMessageHubCard::tr("Account mode: dedicated");
}

QString sendLine(const IMessageSendResult& result) {
    if (result.ok)
        return IMessageHubCard::tr("Sent via %1 to %2")
            .arg(result.method.value_or(QStringLiteral("Messages.app")), result.address);
    return IMessageHubCard::tr("Send failed: %1")
        .arg(result.error.value_or(IMessageHubCard::tr("unknown")));
}

// A missing status means the choice was refused, and then `refusal` holds the reason.
QString databaseLine(const IMessageDatabaseChoice& choice) {
    if (!choice.status)
        return IMessageHubCard::tr("Messages database not changed: %1").arg(choice.refusal);
    return IMessageHubCard::tr("Reading the Messages database at %1")
        .arg(choice.status->chatDbPath);
}

} // namespace

// `status` is called without a test and must hold a function; `copyText` may be empty, and an
// empty `chooser` is replaced by chooseMessagesDatabase.
IMessageHubCard::IMessageHubCard(DaypartController* daypart, engine::BinaryMessenger* messenger,
                                 std::function<void(const QString&)> status,
                                 std::function<void(const QString&)> copyText,
                                 MessagesDatabaseChooser chooser, QWidget* parent)
    : QObject(parent)
    , imessage_(messenger)
    , status_(std::move(status))
    , copyText_(std::move(copyText))
    , chooser_(chooser ? std::move(chooser) : MessagesDatabaseChooser(chooseMessagesDatabase)) {
    IMessageCard::Actions actions;
    // The lambdas drop the returned task; the coroutine runs on without it. This is why the
    // QPointer inside each one is needed.
    actions.probe = [this] { probe(); };
    actions.grant = [this] { grant(); };
    actions.chooseDatabase = [this] { chooseDatabase(); };
    actions.testSend = [this] { testSend(); };
    actions.setEnabled = [this](bool on) { setEnabled(on); };
    actions.setAccountMode = [this](IMessageAccountMode mode) { setAccountMode(mode); };
    actions.revealPassword = [this] { revealPassword(false); };
    actions.copyPassword = [this] { revealPassword(true); };
    actions.newPassword = [this] { newPassword(); };
    actions.keepPasswordInConfig = [this] { keepPasswordInConfig(); };
    card_ = new IMessageCard(daypart, std::move(actions), parent);
}

// Stores the status before drawing, since chooseDatabase() later starts from its path. Callers
// with new chats must set chats_ first.
void IMessageHubCard::show(const IMessageHostStatus& status) {
    hostStatus_ = status;
    card_->show(hostStatus_, chats_);
}

// Asks for chats only if the database is readable. Otherwise the empty list replaces the old one,
// so threads from an earlier probe do not linger.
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

// The chats are not fetched again here: the card keeps those of the last probe or database choice.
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

// Three ways out: a cancelled chooser changes nothing and says nothing, a refused path gives just
// the status line, and an accepted one reloads the chats and redraws.
QCoro::Task<> IMessageHubCard::chooseDatabase() {
    const QPointer<IMessageHubCard> self(this);
    const QString current = hostStatus_ ? hostStatus_->chatDbPath : QString();
    const std::optional<QString> path = co_await chooser_(card_, current);
    if (!self || !path)
        co_return;
    const IMessageDatabaseChoice choice = co_await imessage_.setDatabasePath(*path);
    if (!self)
        co_return;
    // Refused: the host reads where it did, and the card already shows that.
    if (choice.status) {
        QList<IMessageChatPreview> chats;
        if (choice.status->fullDiskAccess) {
            chats = co_await imessage_.listRecentChats();
            if (!self)
                co_return;
        }
        chats_ = chats;
        show(*choice.status);
    }
    status_(databaseLine(choice));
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
    // Copies the fields while the dialog still exists; the shared pair outlives it and is read
    // after the wait.
    connect(dialog, &QDialog::accepted, dialog, [dialog, typed] {
        *typed = {dialog->address(), dialog->body()};
    });
    const std::optional<int> answer = co_await platform::openAndAwait(dialog);
    // An empty answer also differs from Accepted, so a dialog that ended without one sends
    // nothing.
    if (!self || answer != QDialog::Accepted)
        co_return;
    status_(sending());
    // Goes to the card as well as the status line; both are overwritten by the result below.
    card_->showTestOutcome(sending());
    const IMessageSendResult result = co_await imessage_.send(typed->first, typed->second);
    if (!self)
        co_return;
    status_(sendLine(result));
    card_->showTestOutcome(sendLine(result));
}

// Serves both Reveal and Copy. Copying leaves the card masked, and revealing does not touch the
// clipboard.
QCoro::Task<> IMessageHubCard::revealPassword(bool copy) {
    const QPointer<IMessageHubCard> self(this);
    const std::optional<QString> password = co_await imessage_.apiPassword();
    if (!self)
        co_return;
    if (!password) {
        status_(noPassword());
        co_return;
    }
    if (!copy) {
        card_->setRevealedPassword(*password);
        co_return;
    }
    if (copyText_)
        copyText_(*password);
    status_(passwordCopied());
}

QCoro::Task<> IMessageHubCard::newPassword() {
    const QPointer<IMessageHubCard> self(this);
    const IMessageHostStatus status = co_await imessage_.setApiPassword();
    if (!self)
        co_return;
    show(status);
    // Must be read before the next line clears it. The replaced password leaves the screen at
    // once, and the current one is fetched again only if the user had it open.
    const bool wasShown = !card_->shownPassword().isEmpty();
    card_->setRevealedPassword(QString());
    status_(status.error ? status.summary() : passwordReplaced());
    // Nothing follows this wait, and revealPassword() does its own test, so no further check of
    // `self` is needed.
    if (wasShown)
        co_await revealPassword(false);
}

QCoro::Task<> IMessageHubCard::keepPasswordInConfig() {
    const QPointer<IMessageHubCard> self(this);
    const IMessageHostStatus status = co_await imessage_.keepApiPasswordInConfig();
    if (!self)
        co_return;
    show(status);
    // Success is judged by where the host says the password is now, not by the call having
    // returned; otherwise the host's summary is shown.
    status_(keptInConfig(status) ? passwordInConfig() : status.summary());
}

} // namespace tarvo
