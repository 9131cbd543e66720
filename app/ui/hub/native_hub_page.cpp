#include "native_hub_page.h"

#include "config/tarvo_config.h"
#include "platform/dialog/dialog_outcome.h"
#include "base/clock.h"
#include "theme/daypart_controller.h"
#include "theme/tarvo_atmosphere.h"
#include "theme/tarvo_palette.h"
#include "theme/tarvo_text_style.h"
#include "theme/tarvo_theme.h"
#include "ui/hub/hermes_card.h"
#include "ui/hub/imessage_card.h"
#include "ui/hub/imessage_test_dialog.h"
#include "ui/outside_text.h"
#include "ui/settings/developer_mode_tile.h"
#include "ui/transparent_scroll_area.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace tarvo {

namespace {

// Texts used inside coroutines live here: GCC 12 mishandles string literals in their frames.
const QString kScanning = QStringLiteral("Requesting mic access + scanning devices…");
const QString kSending = QStringLiteral("Sending iMessage…");
const QString kAuthorised = QStringLiteral("Notifications authorized");
const QString kDenied = QStringLiteral("Notification permission denied");
const QString kOrchestrate = QStringLiteral("orchestrate");
const QString kBrief = QStringLiteral("brief");
const QString kCliQuery = QStringLiteral("cli-query");
const QString kGeneral = QStringLiteral("general");
const QString kCriteria = QStringLiteral("Short status summary posted back to TARVO");
const QString kNoPassword = QStringLiteral("The iMessage host has no API password to show");
const QString kPasswordCopied = QStringLiteral("API password copied");
const QString kPasswordReplaced =
    QStringLiteral("New API password set; agents must use it from now on");
const QString kPasswordInConfig = QStringLiteral("API password kept in the config file");
const QString kConfigStorage = QStringLiteral("config");
const QString kHostOff = QStringLiteral("iMessage host off — agents will not text this Apple ID");

QString healthWord(const NativeCapabilities& caps) {
    if (caps.healthKit)
        return QStringLiteral("Apple HealthKit");
    return caps.healthConnect ? QStringLiteral("Health Connect") : QStringLiteral("Health");
}

QString healthTitle(const NativeCapabilities& caps) {
    if (caps.healthKit)
        return QStringLiteral("Apple HealthKit");
    return caps.healthConnect ? QStringLiteral("Google Health Connect")
                              : QStringLiteral("Health APIs");
}

QString hermesPrompt(const QString& surface) {
    return QStringLiteral("Opened from TARVO Native Hub (") + surface +
           QStringLiteral("). Coordinate with fleet @hermes; use tarvo-workspace skill. Return via "
                          "tarvo://hermes/return?channel=general when done.");
}

std::optional<QString> tenantOf(const QString& baseUrl) {
    const QString label = TarvoConfig::defaultOrgLabel();
    if (QUrl(baseUrl).host().contains(label))
        return label;
    return std::nullopt;
}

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

QString shareLine(const QString& outcome) {
    return QStringLiteral("Share: ") + outcome;
}

QString mediaLine(const MediaDeviceInventory& inventory) {
    if (inventory.error)
        return *inventory.error;
    QString line = QStringLiteral("Huddle-ready: ") + inventory.summary();
    if (!inventory.microphones.isEmpty()) {
        const TarvoMediaDevice* chosen = &inventory.microphones.first();
        for (const TarvoMediaDevice& mic : inventory.microphones) {
            if (mic.isDefault) {
                chosen = &mic;
                break;
            }
        }
        line += QStringLiteral(" · default mic: ") + chosen->label;
    }
    return line;
}

QStringList mediaLines(const MediaDeviceInventory& inventory) {
    QStringList lines;
    const auto add = [&lines](const QList<TarvoMediaDevice>& devices, int limit,
                              const QString& name) {
        for (const TarvoMediaDevice& device : devices.mid(0, limit))
            lines << name + (device.isDefault ? QStringLiteral(" *") : QString()) +
                         QStringLiteral(": ") + device.label;
    };
    add(inventory.microphones, 4, QStringLiteral("Mic"));
    add(inventory.speakers, 3, QStringLiteral("Out"));
    add(inventory.cameras, 3, QStringLiteral("Cam"));
    return lines;
}

} // namespace

NativeHubPage::NativeHubPage(NativeHubConfig config, DaypartController* daypart,
                             std::function<void()> onBack, QWidget* parent)
    : SubPage(QStringLiteral("Native integrations"), daypart, std::move(onBack), parent)
    , config_(std::move(config))
    , daypart_(daypart)
    , imessage_(config_.messenger)
    , media_(config_.messenger)
    , hermesStatus_(config_.hermesStatus) {
    setObjectName(QStringLiteral("tarvo.hub.page"));
    const NativeCapabilities& caps = config_.capabilities;
    auto* atmosphere = new TarvoAtmosphere(daypart, this);
    scroll_ = transparentScrollArea();
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(48, 28, 48, 32);
    layout->setSpacing(14);

    layout->addWidget(hubLabel(QStringLiteral("Deep OS integration"), TarvoTextRole::headlineSmall,
                               body, QStringLiteral("tarvo.hub.heading")));
    layout->addWidget(hubLabel(
        QStringLiteral("Sharing, ") + healthWord(caps) +
            QStringLiteral(", notifications, Hermes Desktop, optional iMessage / SMS hosts, media "
                           "device discovery, deep links — computer integration the browser "
                           "install cannot match."),
        TarvoTextRole::bodyLarge, body, QStringLiteral("tarvo.hub.intro")));

    // Developer mode: the one switch between production and the local stack, on every machine.
    QWidget* devFrame = hubCardFrame(daypart, QStringLiteral("tarvo.hub.developer"), body);
    devFrame->layout()->addWidget(new DeveloperModeTile(
        daypart, config_.store,
        [this](bool) {
            if (config_.onDeveloperModeChanged)
                config_.onDeveloperModeChanged();
        },
        devFrame));
    layout->addWidget(devFrame);

    ActionCard morvena = actionCard(
        daypart, QStringLiteral("tarvo.hub.morvena"), TarvoIconKind::globe,
        QStringLiteral("Morvena Extensions"),
        QStringLiteral("Remote marketing and product payloads arrive through the analytics "
                       "service's page snippet and app SDK, without an app-store release for each "
                       "campaign."),
        QStringLiteral("Open settings"), true, body);
    morvena.badge->setText(QStringLiteral("site_id=tarvo"));
    morvena.badge->show();
    connect(morvena.button, &QPushButton::clicked, this, [this] { openMorvenaSettings(); });
    layout->addWidget(morvena.card);

    ActionCard catalog =
        actionCard(daypart, QStringLiteral("tarvo.hub.catalog"), TarvoIconKind::workspaces,
                   QStringLiteral("Morvena admin catalog"),
                   QStringLiteral("Create or enable extension payloads for partner sites."),
                   QStringLiteral("Open catalog"), true, body);
    connect(catalog.button, &QPushButton::clicked, this, [this] { openCatalog(); });
    layout->addWidget(catalog.card);

    IMessageCard::Actions imessage;
    imessage.probe = [this] { probeIMessage(); };
    imessage.grant = [this] { grantIMessage(); };
    imessage.openPrivacyPane = [this] { openPrivacyPane(); };
    imessage.testSend = [this] { testSend(); };
    imessage.setEnabled = [this](bool on) { setIMessageEnabled(on); };
    imessage.setAccountMode = [this](IMessageAccountMode mode) { setAccountMode(mode); };
    imessage.revealPassword = [this] { revealPassword(false); };
    imessage.copyPassword = [this] { revealPassword(true); };
    imessage.newPassword = [this] { newPassword(); };
    imessage.keepPasswordInConfig = [this] { keepPasswordInConfig(); };
    imessageCard_ = new IMessageCard(daypart, std::move(imessage), body);
    layout->addWidget(imessageCard_);

    mediaCard_ = actionCard(
        daypart, QStringLiteral("tarvo.hub.media"), TarvoIconKind::conversation,
        QStringLiteral("Audio huddles · device discovery"),
        QStringLiteral(
            "Scan CoreAudio + AVFoundation for mics, speakers, and cameras. Native "
            "Silicon discovery is the prerequisite for reliable huddles (browser install "
            "cannot do this cleanly)."),
        QStringLiteral("Discover devices"), true, body);
    connect(mediaCard_.button, &QPushButton::clicked, this, [this] { discoverMedia(); });
    layout->addWidget(mediaCard_.card);
    discovered_ =
        capabilityCard(daypart, QStringLiteral("tarvo.hub.discovered"), TarvoIconKind::check,
                       QStringLiteral("Discovered media"), {}, body);
    discovered_.card->hide();
    layout->addWidget(discovered_.card);

    HermesCard::Actions hermes;
    hermes.probe = [this] { probeHermes(); };
    hermes.launch = [this](const QString& surface) { launchHermes(surface); };
    hermesCard_ = new HermesCard(daypart, std::move(hermes), body);
    hermesCard_->show(hermesStatus_);
    layout->addWidget(hermesCard_);

    layout->addWidget(
        capabilityCard(daypart, QStringLiteral("tarvo.hub.device"), TarvoIconKind::building,
                       QStringLiteral("Device"),
                       {caps.platform + QStringLiteral(" · ") + caps.deviceModel, caps.osVersion,
                        QStringLiteral("v") + caps.appVersion + u'+' + caps.buildNumber +
                            (caps.appleSilicon ? QStringLiteral(" · Apple Silicon") : QString())},
                       body)
            .card);

    ActionCard shareCard = actionCard(
        daypart, QStringLiteral("tarvo.hub.share"), TarvoIconKind::swap,
        QStringLiteral("System share"),
        QStringLiteral("UIActivityViewController / Android share sheet for invites, channel links, "
                       "and agent transcripts"),
        QStringLiteral("Share workspace"), true, body);
    connect(shareCard.button, &QPushButton::clicked, this, [this] { share(); });
    layout->addWidget(shareCard.card);

    layout->addWidget(
        actionCard(daypart, QStringLiteral("tarvo.hub.health"), TarvoIconKind::flask,
                   healthTitle(caps),
                   QStringLiteral("Steps, heart rate, sleep, workouts — user-gated for "
                                  "presence sentience and wellness agents. No "
                                  "clinical claims."),
                   QStringLiteral("Connect health"), false, body)
            .card);

    notificationsCard_ = actionCard(
        daypart, QStringLiteral("tarvo.hub.notifications"), TarvoIconKind::bell,
        QStringLiteral("Notifications"),
        QStringLiteral("Local alerts now; APNs / FCM device tokens for remote push when the "
                       "control plane is wired"),
        QStringLiteral("Enable notifications"), true, body);
    connect(notificationsCard_.button, &QPushButton::clicked, this,
            [this] { enableNotifications(); });
    layout->addWidget(notificationsCard_.card);

    layout->addWidget(capabilityCard(daypart, QStringLiteral("tarvo.hub.deep_links"),
                                     TarvoIconKind::chevronRight, QStringLiteral("Deep links"),
                                     {QStringLiteral("Custom scheme: tarvo://channel/{id}"),
                                      QStringLiteral("Hermes: tarvo://hermes/open|return|status"),
                                      QStringLiteral("Universal / App Links: workspace hosts"),
                                      QStringLiteral("Route helper: ") + config_.channelRoute},
                                     body)
                          .card);
    layout->addWidget(
        capabilityCard(daypart, QStringLiteral("tarvo.hub.standards"), TarvoIconKind::check,
                       QStringLiteral("Platform standards"),
                       {QStringLiteral("Adaptive icons + Icon Composer layered mark"),
                        QStringLiteral("Privacy usage strings (Health, Notifications)"),
                        QStringLiteral("Safe areas, dark chrome, Liquid Glass + Material 3 cues"),
                        QStringLiteral("App Links / associated domains (configure in store)")},
                       body)
            .card);

    status_ =
        hubLabel(QString(), TarvoTextRole::bodyMedium, body, QStringLiteral("tarvo.hub.status"));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_->setStyleSheet(QStringLiteral("QLabel { color: ") +
                           cssColor(color(tarvoPalette(daypart).accent)) + QStringLiteral("; }"));
    status_->hide();
    layout->addWidget(status_);

    auto* docs =
        new QPushButton(tarvoIcon(TarvoIconKind::workspaces, color(tarvoPalette(daypart).accent)),
                        QStringLiteral("Native integrations docs"), body);
    docs->setObjectName(QStringLiteral("tarvo.hub.docs"));
    setButtonKind(docs, TarvoButtonKind::text);
    connect(docs, &QPushButton::clicked, this, [this] { copyDocs(); });
    layout->addWidget(docs, 0, Qt::AlignLeft);
    layout->addStretch(1);

    scroll_->setWidget(body);
    atmosphere->setChild(scroll_);
    pageLayout()->addWidget(atmosphere, 1);
}

NativeHubPage::~NativeHubPage() = default;

QString NativeHubPage::statusText() const {
    return status_->isVisible() || !status_->text().isEmpty() ? status_->text() : QString();
}

void NativeHubPage::setStatus(const QString& text) {
    status_->setText(withoutDirectionControls(text));
    status_->setVisible(!text.isEmpty());
}

void NativeHubPage::showEvent(QShowEvent* event) {
    SubPage::showEvent(event);
    if (std::exchange(shownOnce_, true))
        return;
    // After the first frame.
    QTimer::singleShot(0, this, [this] {
        probeIMessage();
        if (config_.focusHermes)
            scrollToHermes();
    });
}

void NativeHubPage::scrollToHermes() {
    QScrollBar* bar = scroll_->verticalScrollBar();
    const int cardTop = hermesCard_->mapTo(scroll_->widget(), QPoint(0, 0)).y();
    const int target =
        std::clamp(cardTop - scroll_->viewport()->height() / 10, bar->minimum(), bar->maximum());
    auto* animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(280);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    hermesCard_->setFocus(Qt::OtherFocusReason);
}

void NativeHubPage::showIMessage() {
    imessageCard_->show(imessageStatus_, chats_);
}

void NativeHubPage::showMedia() {
    if (!inventory_)
        return;
    mediaCard_.badge->setText(inventory_->summary());
    mediaCard_.badge->show();
    mediaCard_.button->setText(QStringLiteral("Re-scan devices"));
    discovered_.card->setVisible(!inventory_->isEmpty());
    setCapabilityLines(discovered_, mediaLines(*inventory_));
}

// --- iMessage ---------------------------------------------------------------------------------

QCoro::Task<> NativeHubPage::probeIMessage() {
    const QPointer<NativeHubPage> self(this);
    const IMessageHostStatus status = co_await imessage_.status();
    if (!self)
        co_return;
    QList<IMessageChatPreview> chats;
    if (status.fullDiskAccess) {
        chats = co_await imessage_.listRecentChats();
        if (!self)
            co_return;
    }
    imessageStatus_ = status;
    chats_ = chats;
    showIMessage();
    setStatus(status.summary());
}

QCoro::Task<> NativeHubPage::setIMessageEnabled(bool on) {
    const QPointer<NativeHubPage> self(this);
    const IMessageHostStatus status = co_await imessage_.setEnabled(on);
    if (!self)
        co_return;
    imessageStatus_ = status;
    showIMessage();
    setStatus(hostStatusLine(status, on));
}

QCoro::Task<> NativeHubPage::grantIMessage() {
    const QPointer<NativeHubPage> self(this);
    const IMessageHostStatus status = co_await imessage_.requestPermissions();
    if (!self)
        co_return;
    imessageStatus_ = status;
    showIMessage();
    setStatus(status.summary());
}

QCoro::Task<> NativeHubPage::openPrivacyPane() {
    co_await imessage_.openPrivacyPane();
}

QCoro::Task<> NativeHubPage::setAccountMode(IMessageAccountMode mode) {
    const QPointer<NativeHubPage> self(this);
    const IMessageHostStatus status = co_await imessage_.setAccountMode(mode);
    if (!self)
        co_return;
    imessageStatus_ = status;
    showIMessage();
    setStatus(accountLine(mode));
}

QCoro::Task<> NativeHubPage::testSend() {
    const QPointer<NativeHubPage> self(this);
    auto* dialog = new IMessageTestDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Read when "Send" is pressed: the dialog deletes itself on closing, before the wait ends.
    auto typed = std::make_shared<std::pair<QString, QString>>();
    connect(dialog, &QDialog::accepted, dialog, [dialog, typed] {
        *typed = {dialog->address(), dialog->body()};
    });
    const std::optional<int> answer = co_await platform::openAndAwait(dialog);
    if (!self || answer != QDialog::Accepted)
        co_return;
    setStatus(kSending);
    imessageCard_->showTestOutcome(kSending);
    const IMessageSendResult result = co_await imessage_.send(typed->first, typed->second);
    if (!self)
        co_return;
    setStatus(sendLine(result));
    imessageCard_->showTestOutcome(sendLine(result));
}

QCoro::Task<> NativeHubPage::revealPassword(bool copy) {
    const QPointer<NativeHubPage> self(this);
    const std::optional<QString> password = co_await imessage_.apiPassword();
    if (!self)
        co_return;
    if (!password) {
        setStatus(kNoPassword);
        co_return;
    }
    if (!copy) {
        imessageCard_->setRevealedPassword(*password);
        co_return;
    }
    if (config_.copyText)
        config_.copyText(*password);
    setStatus(kPasswordCopied);
}

QCoro::Task<> NativeHubPage::newPassword() {
    const QPointer<NativeHubPage> self(this);
    const IMessageHostStatus status = co_await imessage_.setApiPassword();
    if (!self)
        co_return;
    imessageStatus_ = status;
    showIMessage();
    const bool wasShown = !imessageCard_->shownPassword().isEmpty();
    imessageCard_->setRevealedPassword(QString());
    setStatus(status.error ? status.summary() : kPasswordReplaced);
    if (wasShown)
        co_await revealPassword(false);
}

QCoro::Task<> NativeHubPage::keepPasswordInConfig() {
    const QPointer<NativeHubPage> self(this);
    const IMessageHostStatus status = co_await imessage_.keepApiPasswordInConfig();
    if (!self)
        co_return;
    imessageStatus_ = status;
    showIMessage();
    setStatus(status.passwordStorage == kConfigStorage ? kPasswordInConfig : status.summary());
}

// --- media, Hermes, the rest --------------------------------------------------------------------

QCoro::Task<> NativeHubPage::discoverMedia() {
    const QPointer<NativeHubPage> self(this);
    setStatus(kScanning);
    co_await media_.requestAccess();
    if (!self)
        co_return;
    const MediaDeviceInventory inventory = co_await media_.enumerate();
    if (!self)
        co_return;
    inventory_ = inventory;
    showMedia();
    setStatus(mediaLine(inventory));
}

QCoro::Task<> NativeHubPage::probeHermes() {
    if (!config_.hermes)
        co_return;
    const QPointer<NativeHubPage> self(this);
    const HermesBridgeStatus status = co_await config_.hermes->probe();
    if (!self)
        co_return;
    hermesStatus_ = status;
    if (config_.onHermesStatus)
        config_.onHermesStatus(status);
    hermesCard_->show(status);
    setStatus(status.summary());
}

QCoro::Task<> NativeHubPage::launchHermes(QString surface) {
    if (!config_.hermes)
        co_return;
    const QPointer<NativeHubPage> self(this);
    HermesBridge::WorkspaceHandoff extra;
    extra.channel = kGeneral;
    extra.successCriteria = kCriteria;
    extra.surface = surface;
    const QString baseUrl = TarvoConfig::baseUrl();
    extra.tenant = tenantOf(baseUrl);
    const Clock fallback;
    const Clock& clock = config_.clock ? *config_.clock : fallback;
    const HermesHandoffV1 handoff = HermesBridge::handoffForWorkspace(
        surface == kCliQuery ? kBrief : kOrchestrate, hermesPrompt(surface), baseUrl, extra, clock);
    const HermesLaunchResult result = co_await config_.hermes->openWithHandoff(handoff);
    if (!self)
        co_return;
    setStatus(result.message);
}

QCoro::Task<> NativeHubPage::enableNotifications() {
    if (!config_.enableNotifications)
        co_return;
    const QPointer<NativeHubPage> self(this);
    const bool granted = co_await config_.enableNotifications();
    if (!self)
        co_return;
    showNotificationAnswer(granted);
}

QCoro::Task<> NativeHubPage::share() {
    if (!config_.shareWorkspace)
        co_return;
    const QPointer<NativeHubPage> self(this);
    const QString outcome = co_await config_.shareWorkspace();
    if (!self)
        co_return;
    setStatus(shareLine(outcome));
}

void NativeHubPage::showNotificationAnswer(bool granted) {
    notificationsAuthorised_ = granted;
    notificationsCard_.button->setText(granted ? QStringLiteral("Send test alert")
                                               : QStringLiteral("Enable notifications"));
    setStatus(granted ? kAuthorised : kDenied);
}

void NativeHubPage::openMorvenaSettings() {
    const QString url = TarvoConfig::morvenaSettingsUrl();
    if (config_.openUrl && config_.openUrl(QUrl(url)))
        setStatus(QStringLiteral("Opened Morvena Extensions settings"));
    else
        setStatus(QStringLiteral("Could not open ") + url);
}

void NativeHubPage::openCatalog() {
    if (config_.openUrl)
        config_.openUrl(QUrl(TarvoConfig::analyticsCatalogUrl()));
}

void NativeHubPage::copyDocs() {
    if (config_.copyText)
        config_.copyText(TarvoConfig::nativeDocsUrl());
    setStatus(QStringLiteral("Docs path copied"));
}

} // namespace tarvo
