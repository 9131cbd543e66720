#include "imessage_card.h"

#include "theme/daypart_controller.h"
#include "theme/tarvo_palette.h"
#include "theme/tarvo_text_style.h"
#include "theme/tarvo_theme.h"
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

const QString kIntro =
    QStringLiteral("Optional. Let agents prompt you on this Mac via iMessage. Off "
                   "unless you grant access. No BlueBubbles, no Firebase.");
const QString kOffSubtitle =
    QStringLiteral("Off by default. Speaks the BlueBubbles API so Hermes / Tarvo can send.");
const QString kMasked = QStringLiteral("••••••••••••");
const QString kInKeyring = QStringLiteral("Kept in your login keyring.");
const QString kInMemory = QStringLiteral(
    "No keyring answered: this password lasts until TARVO quits, unless you keep it in the "
    "config file (readable by anyone with access to your account).");
const QString kInConfig =
    QStringLiteral("Kept in the config file, as you chose: no keyring answered.");
const QString kFooter =
    QStringLiteral("Optional agent-prompt channel for Mac operators. Dedicated Apple ID is "
                   "recommended. Only threads you bind later leave this Mac.");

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

IMessageCard::IMessageCard(DaypartController* daypart, Actions actions, QWidget* parent)
    : QWidget(parent)
    , daypart_(daypart)
    , actions_(std::move(actions)) {
    setObjectName(QStringLiteral("tarvo.hub.imessage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget* card = hubCardFrame(daypart, QStringLiteral("tarvo.hub.imessage_card"), this);
    outer->addWidget(card);
    auto* layout = static_cast<QVBoxLayout*>(card->layout());

    QHBoxLayout* header =
        hubCardHeader(daypart, card, TarvoIconKind::conversation, QStringLiteral("iMessage"));
    hostPill_ = statusChip(daypart, QStringLiteral("host"), true, card);
    hostPill_->setObjectName(QStringLiteral("tarvo.hub.imessage.host"));
    header->addWidget(hostPill_);

    summary_ = hubLabel(kIntro, TarvoTextRole::bodyMedium, card,
                        QStringLiteral("tarvo.hub.imessage.summary"));
    layout->addWidget(summary_);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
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

    switch_ = new QCheckBox(QStringLiteral("Enable agent prompts on iMessage"), card);
    switch_->setObjectName(QStringLiteral("tarvo.hub.imessage.switch"));
    setTextRole(switch_, TarvoTextRole::bodyLarge);
    switch_->setStyleSheet(QStringLiteral("QCheckBox { color: ") +
                           cssColor(color(tarvoPalette(daypart).ink)) + QStringLiteral("; }"));
    connect(switch_, &QCheckBox::clicked, this, [this](bool on) {
        if (actions_.setEnabled)
            actions_.setEnabled(on);
    });
    layout->addWidget(switch_);
    switchSubtitle_ = hubLabel(kOffSubtitle, TarvoTextRole::bodySmall, card,
                               QStringLiteral("tarvo.hub.imessage.switch_subtitle"));
    switchSubtitle_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(switchSubtitle_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(button(QStringLiteral("Probe"), QStringLiteral("tarvo.hub.imessage.probe"),
                              TarvoButtonKind::outlined, card, actions_.probe));
    buttons->addWidget(button(QStringLiteral("Grant access"),
                              QStringLiteral("tarvo.hub.imessage.grant"), TarvoButtonKind::outlined,
                              card, actions_.grant));
    buttons->addWidget(button(QStringLiteral("Full Disk Access"),
                              QStringLiteral("tarvo.hub.imessage.privacy"),
                              TarvoButtonKind::outlined, card, actions_.openPrivacyPane));
    buttons->addWidget(button(QStringLiteral("Test send"),
                              QStringLiteral("tarvo.hub.imessage.test_send"),
                              TarvoButtonKind::outlined, card, actions_.testSend));
    buttons->addStretch(1);
    layout->addLayout(buttons);
    testOutcome_ = hubLabel(QString(), TarvoTextRole::bodySmall, card,
                            QStringLiteral("tarvo.hub.imessage.test_outcome"));
    testOutcome_->setTextFormat(Qt::PlainText);
    testOutcome_->setWordWrap(true);
    testOutcome_->hide();
    layout->addWidget(testOutcome_);

    auto* account = new QHBoxLayout;
    account->setSpacing(8);
    account->addWidget(hubLabel(QStringLiteral("Apple ID"), TarvoTextRole::bodyMedium, card));
    dedicated_ = button(QStringLiteral("Dedicated"), QStringLiteral("tarvo.hub.imessage.dedicated"),
                        TarvoButtonKind::outlined, card, [this] {
                            if (actions_.setAccountMode)
                                actions_.setAccountMode(IMessageAccountMode::Dedicated);
                        });
    personal_ = button(QStringLiteral("Personal"), QStringLiteral("tarvo.hub.imessage.personal"),
                       TarvoButtonKind::outlined, card, [this] {
                           if (actions_.setAccountMode)
                               actions_.setAccountMode(IMessageAccountMode::Personal);
                       });
    for (QPushButton* chip : {dedicated_, personal_})
        chip->setCheckable(true);
    account->addWidget(dedicated_);
    account->addWidget(personal_);
    account->addStretch(1);
    layout->addLayout(account);

    auto* passwordRow = new QHBoxLayout;
    passwordRow->setSpacing(8);
    passwordRow->addWidget(
        hubLabel(QStringLiteral("API password"), TarvoTextRole::bodyMedium, card));
    password_ = hubLabel(kMasked, TarvoTextRole::bodyMedium, card,
                         QStringLiteral("tarvo.hub.imessage.password"));
    password_->setWordWrap(false);
    password_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    passwordRow->addWidget(password_);
    reveal_ = button(QStringLiteral("Reveal"), QStringLiteral("tarvo.hub.imessage.reveal"),
                     TarvoButtonKind::text, card, [this] {
                         if (revealed_)
                             setRevealedPassword(QString());
                         else if (actions_.revealPassword)
                             actions_.revealPassword();
                     });
    passwordRow->addWidget(reveal_);
    passwordRow->addWidget(button(QStringLiteral("Copy"),
                                  QStringLiteral("tarvo.hub.imessage.copy_password"),
                                  TarvoButtonKind::text, card, actions_.copyPassword));
    passwordRow->addWidget(button(QStringLiteral("New password"),
                                  QStringLiteral("tarvo.hub.imessage.new_password"),
                                  TarvoButtonKind::text, card, actions_.newPassword));
    passwordRow->addStretch(1);
    layout->addLayout(passwordRow);
    auto* storageRow = new QHBoxLayout;
    storage_ = hubLabel(QString(), TarvoTextRole::bodySmall, card,
                        QStringLiteral("tarvo.hub.imessage.password_storage"));
    storageRow->addWidget(storage_, 1);
    keepInConfig_ = button(QStringLiteral("Keep in config file"),
                           QStringLiteral("tarvo.hub.imessage.keep_in_config"),
                           TarvoButtonKind::outlined, card, actions_.keepPasswordInConfig);
    storageRow->addWidget(keepInConfig_);
    layout->addLayout(storageRow);

    threads_ = new QWidget(card);
    threadLines_ = new QVBoxLayout(threads_);
    threadLines_->setContentsMargins(0, 4, 0, 0);
    threadLines_->setSpacing(4);
    layout->addWidget(threads_);

    layout->addWidget(hubLabel(kFooter, TarvoTextRole::bodySmall, card));
    show(std::nullopt, {});
}

void IMessageCard::setRevealedPassword(const QString& password) {
    revealed_ = !password.isEmpty();
    password_->setText(revealed_ ? password : kMasked);
    reveal_->setText(revealed_ ? QStringLiteral("Hide") : QStringLiteral("Reveal"));
}

QString IMessageCard::shownPassword() const {
    return revealed_ ? password_->text() : QString();
}

void IMessageCard::showTestOutcome(const QString& text) {
    testOutcome_->setText(text);
    testOutcome_->setVisible(!text.isEmpty());
}

void IMessageCard::show(const std::optional<IMessageHostStatus>& status,
                        const QList<IMessageChatPreview>& chats) {
    hostPill_->setVisible(status && status->ready);
    summary_->setText(status ? status->summary() : kIntro);
    const bool disk = status && status->fullDiskAccess;
    const bool automation = status && status->automationGranted;
    const bool personal = status && status->accountMode == IMessageAccountMode::Personal;
    setChip(diskChip_, daypart_,
            disk ? QStringLiteral("Full Disk Access") : QStringLiteral("Need Full Disk Access"),
            disk);
    setChip(automationChip_, daypart_,
            automation ? QStringLiteral("Messages Automation") : QStringLiteral("Need Automation"),
            automation);
    setChip(accountChip_, daypart_,
            personal ? QStringLiteral("Personal Apple ID") : QStringLiteral("Dedicated Apple ID"),
            true);
    switch_->setChecked(status && status->enabled);
    switchSubtitle_->setText(status && status->apiRunning
                                 ? QStringLiteral("TARVO is the host at ") +
                                       status->apiUrl.value_or(QString()) +
                                       QStringLiteral(" (BlueBubbles.app not required)")
                                 : kOffSubtitle);
    const QString storage = status ? status->passwordStorage : QStringLiteral("keyring");
    storage_->setText(storage == QLatin1String("memory")   ? kInMemory
                      : storage == QLatin1String("config") ? kInConfig
                                                           : kInKeyring);
    keepInConfig_->setVisible(storage == QLatin1String("memory"));
    dedicated_->setChecked(!personal);
    personal_->setChecked(personal);

    while (QLayoutItem* item = threadLines_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    threads_->setVisible(!chats.isEmpty());
    if (chats.isEmpty())
        return;
    threadLines_->addWidget(hubLabel(QStringLiteral("Recent threads (not synced until bound)"),
                                     TarvoTextRole::labelLarge, threads_));
    for (const IMessageChatPreview& chat : chats.mid(0, 5)) {
        auto* line = new QLabel(threads_);
        line->setObjectName(QStringLiteral("tarvo.hub.imessage.thread"));
        setTextRole(line, TarvoTextRole::bodySmall);
        line->setTextFormat(Qt::PlainText);
        // Names and messages are other people's text.
        const QString full =
            withoutDirectionControls(chat.title() + QStringLiteral("  ·  ") + chat.lastBody);
        line->setToolTip(full);
        line->setProperty("fullText", full);
        // Cut with an ellipsis to the width the card gives it.
        line->setText(QFontMetrics(line->font()).elidedText(full, Qt::ElideRight, 560));
        threadLines_->addWidget(line);
    }
}

} // namespace tarvo
