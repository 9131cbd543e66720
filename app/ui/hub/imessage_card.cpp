/*
 * Lays out the iMessage card once in the constructor and afterwards changes what it shows in
 * show(), from an optional host status and a list of chats. Presses leave through the Actions
 * callbacks; the card does not wait for their outcome, and whoever owns it calls show() again with
 * the host's answer. The password and the test outcome take separate paths, setRevealedPassword()
 * and showTestOutcome(), so a refresh through show() leaves both as they are. An absent status is
 * a normal state: it gives the texts used before the host has been asked.
 */
#include "imessage_card.h"

#include "theme/daypart_controller.h"
#include "theme/tarvo_palette.h"
#include "theme/tarvo_text_style.h"
#include "theme/tarvo_theme.h"
#include "ui/hub/elided_path_label.h"
#include "ui/hub/hub_cards.h"
#include "ui/outside_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo {

namespace {

QString intro() {
    return IMessageCard::tr(
        "Optional. Let agents prompt you through iMessage. On this computer TARVO reads a "
        "Messages database you choose and sends only where osascript is installed. Off unless "
        "you turn it on. No BlueBubbles, no Firebase.");
}
QString offSubtitle() {
    return IMessageCard::tr(
        "Off by default. Speaks the BlueBubbles API so Hermes / Tarvo can send.");
}
// A mask of fixed length, so it says nothing about how long the real password is.
const QString kMasked = QStringLiteral("••••••••••••");
QString inKeyring() {
    return IMessageCard::tr("Kept in your login keyring.");
}
QString inMemory() {
    return IMessageCard::tr(
        "No keyring answered: this password lasts until TARVO quits, unless you keep it in the "
        "config file (readable by anyone with access to your account).");
}
QString inConfig() {
    return IMessageCard::tr("Kept in the config file, as you chose: no keyring answered.");
}
QString footer() {
    return IMessageCard::tr("Optional agent-prompt channel. A dedicated iMessage account is "
                            "recommended. Only threads you bind later leave this computer.");
}
// The order of the tests matters: a granted automation settles it, and the missing tool is named
// before the vaguer failure. With automationGranted false and sendAvailable true the result is
// "osascript cannot reach Messages".
QString sendingChip(const std::optional<IMessageHostStatus>& status) {
    if (!status)
        return IMessageCard::tr("Sending not checked yet");
    if (status->automationGranted)
        return IMessageCard::tr("Sending through osascript");
    if (!status->sendAvailable)
        return IMessageCard::tr("Read only (no osascript)");
    return IMessageCard::tr("osascript cannot reach Messages");
}

// Keeps its own copy of `action`, taken when the button is made, and accepts an empty one, which
// makes the press do nothing. The button is its own connection context, so the handler ends with
// it.
QPushButton* button(const QString& text, const QString& id, TarvoButtonKind kind, QWidget* parent,
                    std::function<void()> action) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(id);
    setButtonKind(b, kind);
    QObject::connect(b, &QPushButton::clicked, b, [action = std::move(action)] {
        if (action)
            action();
    });
    return b;
}

} // namespace

// Creates every widget that show() touches and calls show() last, since it uses those pointers
// without testing them. The child widgets belong to the card through their Qt parents, so there is
// nothing to delete by hand.
IMessageCard::IMessageCard(DaypartController* daypart, Actions actions, QWidget* parent)
    : QWidget(parent)
    , daypart_(daypart)
    , actions_(std::move(actions)) {
    setObjectName(QStringLiteral("tarvo.hub.imessage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget* card = hubCardFrame(daypart, QStringLiteral("tarvo.hub.imessage_card"), this);
    outer->addWidget(card);
    // The cast is unchecked: hubCardFrame() has to give the frame a QVBoxLayout, and another
    // layout class there would break this line without a compile error.
    auto* layout = static_cast<QVBoxLayout*>(card->layout());

    QHBoxLayout* header = hubCardHeader(daypart, card, TarvoIconKind::conversation, tr("iMessage"));
    hostPill_ = statusChip(daypart, tr("host"), true, card);
    hostPill_->setObjectName(QStringLiteral("tarvo.hub.imessage.host"));
    // Added after the icon and title, so the pill ends up last in the header row; show() hides it
    // until the host is ready.
    header->addWidget(hostPill_);

    summary_ = hubLabel(intro(), TarvoTextRole::bodyMedium, card,
                        QStringLiteral("tarvo.hub.imessage.summary"));
    layout->addWidget(summary_);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    // The three chips start without text and get it from show(). They share one object name, so a
    // lookup by that name finds several widgets.
    diskChip_ = statusChip(daypart, QString(), false, card);
    diskChip_->setObjectName(QStringLiteral("tarvo.hub.imessage.chip"));
    automationChip_ = statusChip(daypart, QString(), false, card);
    automationChip_->setObjectName(QStringLiteral("tarvo.hub.imessage.chip"));
    accountChip_ = statusChip(daypart, QString(), true, card);
    accountChip_->setObjectName(QStringLiteral("tarvo.hub.imessage.chip"));
    chips->addWidget(diskChip_);
    chips->addWidget(automationChip_);
    chips->addWidget(accountChip_);
    chips->addStretch(1);
    layout->addLayout(chips);

    switch_ = new QCheckBox(tr("Enable agent prompts on iMessage"), card);
    switch_->setObjectName(QStringLiteral("tarvo.hub.imessage.switch"));
    setTextRole(switch_, TarvoTextRole::bodyLarge);
    switch_->setStyleSheet(QStringLiteral("QCheckBox { color: ") +
                           cssColor(color(tarvoPalette(daypart).ink)) + QStringLiteral("; }"));
    // Uses clicked, not toggled: clicked comes from the user alone, while the setChecked() in
    // show() would also emit toggled and send the host's own state back to it as a new request.
    connect(switch_, &QCheckBox::clicked, this, [this](bool on) {
        if (actions_.setEnabled)
            actions_.setEnabled(on);
    });
    layout->addWidget(switch_);
    switchSubtitle_ = hubLabel(offSubtitle(), TarvoTextRole::bodySmall, card,
                               QStringLiteral("tarvo.hub.imessage.switch_subtitle"));
    switchSubtitle_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(switchSubtitle_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // These buttons copy their callbacks now, so assigning to actions_ later would not reach them.
    // The switch, the account buttons and Reveal look into actions_ at press time instead.
    buttons->addWidget(button(tr("Probe"), QStringLiteral("tarvo.hub.imessage.probe"),
                              TarvoButtonKind::outlined, card, actions_.probe));
    buttons->addWidget(button(tr("Grant access"), QStringLiteral("tarvo.hub.imessage.grant"),
                              TarvoButtonKind::outlined, card, actions_.grant));
    buttons->addWidget(button(tr("Choose database…"),
                              QStringLiteral("tarvo.hub.imessage.choose_database"),
                              TarvoButtonKind::outlined, card, actions_.chooseDatabase));
    // Kept in a member, unlike its neighbours, because show() enables or disables it.
    testSend_ = button(tr("Test send"), QStringLiteral("tarvo.hub.imessage.test_send"),
                       TarvoButtonKind::outlined, card, actions_.testSend);
    buttons->addWidget(testSend_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // The label and the path sit in a widget of their own so that show() can hide both together
    // when there is no path.
    databaseRow_ = new QWidget(card);
    auto* database = new QHBoxLayout(databaseRow_);
    database->setContentsMargins(0, 0, 0, 0);
    database->setSpacing(8);
    database->addWidget(hubLabel(tr("Messages database"), TarvoTextRole::bodySmall, databaseRow_));
    databasePath_ = new ElidedPathLabel(databaseRow_);
    databasePath_->setObjectName(QStringLiteral("tarvo.hub.imessage.database_path"));
    setTextRole(databasePath_, TarvoTextRole::bodySmall);
    database->addWidget(databasePath_, 1);
    layout->addWidget(databaseRow_);
    testOutcome_ = hubLabel(QString(), TarvoTextRole::bodySmall, card,
                            QStringLiteral("tarvo.hub.imessage.test_outcome"));
    // The outcome can quote an address or an error from outside, so it must not be read as markup.
    testOutcome_->setTextFormat(Qt::PlainText);
    testOutcome_->setWordWrap(true);
    // Takes no room until showTestOutcome() brings a text.
    testOutcome_->hide();
    layout->addWidget(testOutcome_);

    auto* account = new QHBoxLayout;
    account->setSpacing(8);
    account->addWidget(hubLabel(tr("iMessage account"), TarvoTextRole::bodyMedium, card));
    dedicated_ = button(tr("Dedicated"), QStringLiteral("tarvo.hub.imessage.dedicated"),
                        TarvoButtonKind::outlined, card, [this] {
                            if (actions_.setAccountMode)
                                actions_.setAccountMode(IMessageAccountMode::Dedicated);
                        });
    personal_ = button(tr("Personal"), QStringLiteral("tarvo.hub.imessage.personal"),
                       TarvoButtonKind::outlined, card, [this] {
                           if (actions_.setAccountMode)
                               actions_.setAccountMode(IMessageAccountMode::Personal);
                       });
    // Checkable so that the current mode stays marked. The two are in no button group and do not
    // exclude each other by themselves; show() sets both from the host's account mode.
    for (QPushButton* chip : {dedicated_, personal_})
        chip->setCheckable(true);
    account->addWidget(dedicated_);
    account->addWidget(personal_);
    account->addStretch(1);
    layout->addLayout(account);

    auto* passwordRow = new QHBoxLayout;
    passwordRow->setSpacing(8);
    passwordRow->addWidget(hubLabel(tr("API password"), TarvoTextRole::bodyMedium, card));
    password_ = hubLabel(kMasked, TarvoTextRole::bodyMedium, card,
                         QStringLiteral("tarvo.hub.imessage.password"));
    // Without wrapping, a revealed password stays on one line and can be selected whole with the
    // mouse.
    password_->setWordWrap(false);
    password_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    passwordRow->addWidget(password_);
    // One button for both directions: hiding is done on the spot, while revealing asks the owner,
    // who answers later through setRevealedPassword(). The label therefore changes when the
    // password arrives, not at the press.
    reveal_ = button(tr("Reveal"), QStringLiteral("tarvo.hub.imessage.reveal"),
                     TarvoButtonKind::text, card, [this] {
                         if (revealed_)
                             setRevealedPassword(QString());
                         else if (actions_.revealPassword)
                             actions_.revealPassword();
                     });
    passwordRow->addWidget(reveal_);
    passwordRow->addWidget(button(tr("Copy"), QStringLiteral("tarvo.hub.imessage.copy_password"),
                                  TarvoButtonKind::text, card, actions_.copyPassword));
    passwordRow->addWidget(button(tr("New password"),
                                  QStringLiteral("tarvo.hub.imessage.new_password"),
                                  TarvoButtonKind::text, card, actions_.newPassword));
    passwordRow->addStretch(1);
    layout->addLayout(passwordRow);
    auto* storageRow = new QHBoxLayout;
    storage_ = hubLabel(QString(), TarvoTextRole::bodySmall, card,
                        QStringLiteral("tarvo.hub.imessage.password_storage"));
    storageRow->addWidget(storage_, 1);
    keepInConfig_ =
        button(tr("Keep in config file"), QStringLiteral("tarvo.hub.imessage.keep_in_config"),
               TarvoButtonKind::outlined, card, actions_.keepPasswordInConfig);
    storageRow->addWidget(keepInConfig_);
    layout->addLayout(storageRow);

    threads_ = new QWidget(card);
    threadLines_ = new QVBoxLayout(threads_);
    threadLines_->setContentsMargins(0, 4, 0, 0);
    threadLines_->setSpacing(4);
    layout->addWidget(threads_);

    layout->addWidget(hubLabel(footer(), TarvoTextRole::bodySmall, card));
    // Fills the chips, texts and button states for a host not yet asked; it has to stay after the
    // last widget is created.
    show(std::nullopt, {});
}

// An empty string means hide, so an empty password cannot be shown as one. The flag, the text and
// the button's label change together here, which keeps Reveal and Hide in step with what is on
// screen.
void IMessageCard::setRevealedPassword(const QString& password) {
    revealed_ = !password.isEmpty();
    password_->setText(revealed_ ? password : kMasked);
    reveal_->setText(revealed_ ? tr("Hide") : tr("Reveal"));
}

// Reads the text back from the label, which is where the card holds the clear password; the flag
// keeps the mask from being returned as if it were one.
QString IMessageCard::shownPassword() const {
    return revealed_ ? password_->text() : QString();
}

// An empty text hides the line again. The text stays until the next call, since show() does not
// touch it.
void IMessageCard::showTestOutcome(const QString& text) {
    testOutcome_->setText(text);
    testOutcome_->setVisible(!text.isEmpty());
}

// Sets each status field afresh, so it can be called in any order and as often as needed. The two
// parameters hide QWidget::show() for callers that hold an IMessageCard.
void IMessageCard::show(const std::optional<IMessageHostStatus>& status,
                        const QList<IMessageChatPreview>& chats) {
    // Testing `status` first guards the access behind it; the same pattern protects the fields
    // read below.
    hostPill_->setVisible(status && status->ready);
    summary_->setText(status ? status->summary() : intro());
    const bool disk = status && status->fullDiskAccess;
    const bool automation = status && status->automationGranted;
    // An absent status counts as dedicated, both in the chip and in the two buttons.
    const bool personal = status && status->accountMode == IMessageAccountMode::Personal;
    setChip(diskChip_, daypart_, disk ? tr("Database readable") : tr("Need a readable database"),
            disk);
    setChip(automationChip_, daypart_, sendingChip(status), automation);
    setChip(accountChip_, daypart_, personal ? tr("Personal account") : tr("Dedicated account"),
            true);
    const QString path = status ? status->chatDbPath : QString();
    databasePath_->setPath(path);
    databaseRow_->setVisible(!path.isEmpty());
    // Without osascript there is nothing to send with: say so where the user would press.
    const bool canSend = !status || status->sendAvailable;
    testSend_->setEnabled(canSend);
    testSend_->setToolTip(canSend ? QString()
                                  : tr("Sending needs osascript, which this computer does not "
                                       "have. Reading messages works without it."));
    switch_->setChecked(status && status->enabled);
    // Follows apiRunning and not enabled: a host that is switched on but still starting keeps the
    // off text, and the address appears once the API runs.
    switchSubtitle_->setText(status && status->apiRunning
                                 ? tr("TARVO is the host at %1 (BlueBubbles.app not required)")
                                       .arg(status->apiUrl.value_or(QString()))
                                 : offSubtitle());
    // "memory" and "config" are matched exactly; other values, and an absent status, read as the
    // keyring text. The offer to keep the password in the config file appears for "memory" alone.
    const QString storage = status ? status->passwordStorage : QStringLiteral("keyring");
    storage_->setText(storage == QLatin1String("memory")   ? inMemory()
                      : storage == QLatin1String("config") ? inConfig()
                                                           : inKeyring());
    keepInConfig_->setVisible(storage == QLatin1String("memory"));
    dedicated_->setChecked(!personal);
    personal_->setChecked(personal);

    // takeAt() hands over the layout item but not its widget, so both are deleted. This runs
    // before the test for an empty list, otherwise old threads would stay behind in the hidden
    // area.
    while (QLayoutItem* item = threadLines_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    threads_->setVisible(!chats.isEmpty());
    if (chats.isEmpty())
        return;
    threadLines_->addWidget(hubLabel(tr("Recent threads (not synced until bound)"),
                                     TarvoTextRole::labelLarge, threads_));
    // Takes the first five in the order given: of seven chats the last two are left out, and a
    // shorter list is used whole.
    for (const IMessageChatPreview& chat : chats.mid(0, 5)) {
        auto* line = new QLabel(threads_);
        line->setObjectName(QStringLiteral("tarvo.hub.imessage.thread"));
        setTextRole(line, TarvoTextRole::bodySmall);
        // Keeps markup inside a name or message from being rendered; the direction controls are
        // removed separately below.
        line->setTextFormat(Qt::PlainText);
        // Names and messages are other people's text.
        const QString full =
            withoutDirectionControls(chat.title() + QStringLiteral("  ·  ") + chat.lastBody);
        // The whole text stays reachable in the tooltip and the property, because the label itself
        // holds the shortened one.
        line->setToolTip(full);
        line->setProperty("fullText", full);
        // Cut with an ellipsis to the width the card gives it.
        line->setText(QFontMetrics(line->font()).elidedText(full, Qt::ElideRight, 560));
        threadLines_->addWidget(line);
    }
}

} // namespace tarvo
